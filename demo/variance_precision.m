% SPDX-License-Identifier: BSD-3-Clause
function [errors, byLength, rule] = variance_precision(draws, lengths)
% Where the one-pass variance of quenlatMEX loses precision, and how two calls avoid it.
% Relative error of the variance against the exact one (exact_variance.m), the median and
% the largest over DRAWS sets of samples of standard deviation 0.01 (randn; 25 sets unless
% given):
%   one call    [~, scale] = quenlatMEX(x)                        scale(2) = q/n - mean^2
%   two calls   c = quenlatMEX(x, 1); [~, v] = quenlatMEX(c, 2)   the variance of the centred data
% ERRORS, sets of 1000 samples (randn from state 1) at growing offsets: one row per offset,
% offset, median and largest error of one call, of two calls.
% BYLENGTH, one call by the ratio mean / standard deviation and by the number of samples n
% (LENGTHS; 1000, 16000, 160000 and 1000000 unless given; randn from state 2): one row per
% ratio, the ratio, then the median and the largest error for each length in turn; and a
% last row, NaN, then the largest error of two calls over all ratios, for each length.
% RULE, the error of each call of BYLENGTH over the README's estimate for it,
% (1 + (mean/std)^2) * sqrt(n) * 1e-16, with the mean and the exact standard deviation of
% that set: one row per ratio, one column per length, one page per set.
  if nargin < 1
    draws = 25;
  end
  if nargin < 2
    lengths = [1000 16000 160000 1000000];
  end
  randn('state', 1);
  z = 0.01 * randn(1000, draws);
  offsets = [0; 100; 1e4; 1e6];
  one = zeros(numel(offsets), draws);
  two = zeros(numel(offsets), draws);
  for i = 1:numel(offsets)
    for d = 1:draws
      [one(i, d), two(i, d)] = relativeErrors(offsets(i) + z(:, d));
    end
  end
  errors = [offsets, median(one, 2), max(one, [], 2), median(two, 2), max(two, [], 2)];

  ratios = [0; 1; 10; 50; 100; 1e3; 1e4; 1e6];
  byLength = zeros(numel(ratios) + 1, 1 + 2 * numel(lengths));
  byLength(:, 1) = [ratios; NaN];
  rule = zeros(numel(ratios), numel(lengths), draws);
  randn('state', 2);
  for j = 1:numel(lengths)
    one = zeros(numel(ratios), draws);
    two = zeros(numel(ratios), draws);
    for d = 1:draws
      z = 0.01 * randn(lengths(j), 1);
      for i = 1:numel(ratios)
        [one(i, d), two(i, d), estimate] = relativeErrors(0.01 * ratios(i) + z);
        rule(i, j, d) = one(i, d) / estimate;
      end
    end
    byLength(1:end - 1, 2 * j:2 * j + 1) = [median(one, 2), max(one, [], 2)];
    byLength(end, 2 * j + 1) = max(two(:));
    byLength(end, 2 * j) = NaN;
  end

  if nargout == 0
    printf('relative error of the variance, %d sets of 1000 samples of standard deviation 0.01\n', draws);
    printf('%8s  %21s  %21s\n', '', 'one call', 'two calls');
    printf('%8s  %10s %10s  %10s %10s\n', 'offset', 'median', 'largest', 'median', 'largest');
    printf('%8g  %10.2g %10.2g  %10.2g %10.2g\n', errors');
    printf('\nrelative error of the variance of one call by mean / standard deviation and length n,\n');
    printf('median (largest) over %d sets of standard deviation 0.01\n', draws);
    printf('%10s', 'mean/std');
    printf('  %19s', arrayfun(@(n) sprintf('n = %d', n), lengths, 'UniformOutput', false){:});
    printf('\n');
    for i = 1:numel(ratios)
      printf('%10g', ratios(i));
      printf('  %8.1e (%8.1e)', byLength(i, 2:end));
      printf('\n');
    end
    printf('%10s', 'two calls');
    printf('  %8s (%8.1e)', [repmat({''}, 1, numel(lengths)); num2cell(byLength(end, 3:2:end))]{:});
    printf('\n');
    printf('\nerror of one call / (1 + (mean/std)^2) * sqrt(n) * 1e-16, over the %d calls of the table above\n', numel(rule));
    printf('%10s  %10s %10s %10s  %10s %10s\n', 'mean/std', 'smallest', 'median', 'largest', ...
           'below 1/3', 'above 1');
    for i = 1:numel(ratios)
      r = rule(i, :);
      printf('%10g  %10.2g %10.2g %10.2g  %10d %10d  of %d\n', ratios(i), min(r), median(r), ...
             max(r), sum(r < 1 / 3), sum(r > 1), numel(r));
    end
    r = rule(:);
    printf('%10s  %10.2g %10.2g %10.2g  %10d %10d  of %d\n', 'all', min(r), median(r), ...
           max(r), sum(r < 1 / 3), sum(r > 1), numel(r));
    clear errors;
  end
end

% The relative errors of the variance of x from one call and from two, and the README's
% estimate of the first, (1 + (mean/std)^2) * sqrt(n) * 1e-16.
function [one, two, estimate] = relativeErrors(x)
  exact = exact_variance(x);
  estimate = (1 + mean(x)^2 / exact) * sqrt(numel(x)) * 1e-16;
  [~, scale] = quenlatMEX(x);
  c = quenlatMEX(x, 1);
  [~, v] = quenlatMEX(c, 2);
  one = abs(scale(2) - exact) / exact;
  two = abs(v - exact) / exact;
end
