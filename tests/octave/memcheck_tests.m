% SPDX-License-Identifier: BSD-3-Clause
function results = memcheck_tests()
% Every row of the case table of both functions, for a run under valgrind's memcheck, where
% any read of memory that is not there, or not yet written, fails.
  results = [table_results('quenlatMEX') table_results('brastelMEX')];
end
