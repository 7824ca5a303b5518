% SPDX-License-Identifier: BSD-3-Clause
function r = result(name, ok)
% One test's outcome, for run_suite.
  r = struct('name', name, 'ok', logical(ok));
end
