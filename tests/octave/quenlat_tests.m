% SPDX-License-Identifier: BSD-3-Clause
function results = quenlat_tests()
% quenlatMEX as Octave calls it: every row of the case table (table_results), then what
% only Octave shows: parameters of classes only Octave makes here, and `help`.
  results = table_results('quenlatMEX');

  % A function handle or an object as normFlag (the table has text, a cell, a struct and
  % empty arrays): the function's own message, never the host's.
  flagmsg = ['quenlatMEX: ' table_text('quenlatMEX', 'flagNotNumber')];
  for o = {@sin, containers.Map(), {3}, ''}
    [p, m] = capture(@() quenlatMEX((1:4)', o{1}), 2);
    results(end+1) = result(['normFlag of class ' class(o{1}) ' refused'], ...
                            isempty(p) && strcmp(m, flagmsg));
  end

  % The Notes name the usage text's norm, and say what NaN and constant channels give.
  results = [results help_results('quenlatMEX', table_text('quenlatMEX', 'usage'), ...
      {'norm in the usage text is the second output, scale.', 'population variances', ...
       'A NaN sample makes its whole channel NaN', 'A constant channel has variance 0', ...
       '(1 + (mean/std)^2) * sqrt(n) * 1e-16', '(2 + 3*(mean/std)^2) * n * 1.2e-16', ...
       'normFlag must be a number', '   Errors: '})];
end
