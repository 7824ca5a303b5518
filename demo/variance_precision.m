% SPDX-License-Identifier: BSD-3-Clause
function [errors, byLength, rule, quantized] = variance_precision(draws, lengths, qlengths)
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
% QUANTIZED, data that take few levels, as the counts of an ADC times a sensitivity do, beside
% normally distributed doubles, for each length of QLENGTHS (1e5, 1e6 and 1e7 unless given;
% 61440000 takes about 3 GB), 3 sets each (randn from a state of each kind and length): one
% row per kind and length,
%   kind, n, mean/std, the largest error of one call, that over the typical estimate
%   (1 + (mean/std)^2) * sqrt(n) * 1e-16, that over the bound (2 + 3*(mean/std)^2) * n *
%   1.2e-16, and the largest error of two calls;
% the kinds: 1 normally distributed doubles, mean/std 15.8; 2 int16 counts / 6541.3, 15.8;
% 3 int16 counts / 6553.6, 15.8; 4 int16 counts / 3198.4, 0.3 (counts of standard
% deviation 1000 about 15800 or 300).
% The bound holds for any data of 50 samples or more: each running sum of n terms errs by at
% most (n-1) * 2^-53 of the sum of its terms' magnitudes. Where the data take few levels the
% rounding errors need not cancel, and the error of one call grows with n, not with sqrt(n).
  if nargin < 1
    draws = 25;
  end
  if nargin < 2
    lengths = [1000 16000 160000 1000000];
  end
  if nargin < 3
    qlengths = [1e5 1e6 1e7];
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

  quantized = quantizedErrors(qlengths, 3);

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
    kinds = {'normal doubles', 'int16 / 6541.3', 'int16 / 6553.6', 'int16 / 3198.4'};
    printf(['\nquantized data against normally distributed doubles, the largest of 3 sets; ' ...
            'typical: (1 + (mean/std)^2) * sqrt(n) * 1e-16, bound: (2 + 3*(mean/std)^2) * n * 1.2e-16\n']);
    printf('%-15s %9s %8s  %9s %9s %9s  %9s\n', 'data', 'n', 'mean/std', 'one call', ...
           '/typical', '/bound', 'two calls');
    for i = 1:rows(quantized)
      printf('%-15s %9d %8.3g  %9.2g %9.3g %9.3g  %9.2g\n', kinds{quantized(i, 1)}, ...
             quantized(i, 2:end));
    end
    clear errors;
  end
end

% The rows of QUANTIZED (see above): for each kind and length, the largest errors over SETS
% sets. The exact variance of quantized data comes from its levels and their counts.
function quantized = quantizedErrors(lengths, sets)
  kinds = [0 15800 6541.3; 1 15800 6541.3; 1 15800 6553.6; 1 300 3198.4];
  quantized = zeros(0, 7);
  for i = 1:rows(kinds)
    for n = lengths
      randn('state', 1000 * i + round(10 * log10(n)));  % each row its own draws
      worst = zeros(1, 5);
      for set = 1:sets
        if kinds(i, 1) == 0
          x = kinds(i, 2) / 1000 + randn(n, 1);
          exact = exact_variance(x);
        else
          k = min(max(round(kinds(i, 2) + 1000 * randn(n, 1)), -32768), 32767);
          x = k / kinds(i, 3);
          low = min(k);
          counts = accumarray(k - low + 1, 1);
          levels = find(counts);
          exact = exact_variance((low - 1 + levels) / kinds(i, 3), counts(levels));
          clear k;
        end
        [one, two, typical] = relativeErrors(x, exact);
        ratio = sqrt(mean(x)^2 / exact);
        bound = (2 + 3 * ratio^2) * n * 1.2e-16;
        worst = max(worst, [ratio, one, one / typical, one / bound, two]);
        clear x;
      end
      quantized(end + 1, :) = [i, n, worst];
    end
  end
end

% The relative errors of the variance of x from one call and from two, and the README's
% estimate of the first, (1 + (mean/std)^2) * sqrt(n) * 1e-16.
function [one, two, estimate] = relativeErrors(x, exact)
  if nargin < 2
    exact = exact_variance(x);
  end
  estimate = (1 + mean(x)^2 / exact) * sqrt(numel(x)) * 1e-16;
  [~, scale] = quenlatMEX(x);
  c = quenlatMEX(x, 1);
  [~, v] = quenlatMEX(c, 2);
  one = abs(scale(2) - exact) / exact;
  two = abs(v - exact) / exact;
end
