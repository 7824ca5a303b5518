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

  % What the Notes and the README say of arrays of more dimensions and of infinities: the
  % host folds further dimensions into the columns; one infinite sample makes its channel's
  % variance NaN, and in mode 1 its mean that infinity.
  X = reshape(1:30, 5, 2, 3);
  [z, scale] = quenlatMEX(X, 1);
  results(end+1) = result('5x2x3 input: 5x6 out, 1x6 scale, each input(:, j, k) a channel', ...
      samebits(z, reshape(X, 5, 6) - 3 - (0:5) * 5) && samebits(scale, 3 + (0:5) * 5));
  infinite = {'-Inf, mode 3', -Inf, 3, NaN(3, 1),       [-Inf; NaN]
              'Inf, mode 3',   Inf, 3, NaN(3, 1),       [Inf; NaN]
              '-Inf, mode 2', -Inf, 2, NaN(3, 1),       NaN
              '-Inf, mode 1', -Inf, 1, [Inf; NaN; Inf], -Inf};
  for i = 1:rows(infinite)
    [what, value, mode, expected, expectedScale] = infinite{i, :};
    [z, scale] = quenlatMEX([1 1; value 2; 4 3], mode);
    results(end+1) = result(['an infinite sample: ' what], samebits(z(:, 1), expected) && ...
        samebits(scale(:, 1), expectedScale) && all(isfinite(z(:, 2))));
  end

  % The Notes name the usage text's norm, and say what NaN and constant channels give; their
  % first lines say that each column is a channel, then the rule for data far from zero,
  % then the example.
  text = evalc('help quenlatMEX');
  opening = regexp(text, '\n NOTES\n(.*?)\n MORE NOTES\n', 'tokens', 'once');
  results(end+1) = result('help notes open on channels, data far from zero, an example', ...
      ~isempty(opening) && ~isempty(regexp(opening{1}, ['^   Each column of input is a ' ...
          'channel.*\n   Data far from zero.*\n EXAMPLE\n'], 'once')));
  results = [results help_results('quenlatMEX', table_text('quenlatMEX', 'usage'), ...
      {'scale (the second output, norm in the usage text)', 'population variances', ...
       'A NaN sample makes its whole channel NaN', 'A constant channel has variance 0', ...
       '(1 + (mean/std)^2) * sqrt(n) * 1e-16', '(2 + 3*(mean/std)^2) * n * 1.2e-16', ...
       'normFlag must be a number', '   Errors: ', ...
       'a 5x2x3 input gives a 5x6 out', 'in mode 3 scale is [-Inf; NaN]'})];
end
