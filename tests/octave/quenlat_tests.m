% SPDX-License-Identifier: BSD-3-Clause
function results = quenlat_tests()
% quenlatMEX as Octave calls it: every row of the case table (table_results), then what
% only Octave shows: `help`.
  results = [table_results('quenlatMEX') ...
             help_results('quenlatMEX', table_text('quenlatMEX', 'usage'), 'population variances')];
end
