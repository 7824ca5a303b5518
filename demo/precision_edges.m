% SPDX-License-Identifier: BSD-3-Clause
function precision_edges(n)
% The edges of the precision rules of README.md (Precision of the variance), each against
% the exact variance of the same doubles (exact_variance.m):
% - the range of the bounds: samples of magnitude c around 0 (variance c^2), just below and
%   just above sqrt(realmax/n), about 1.34e154/sqrt(n), where the sum of the squares
%   overflows;
% - the typical estimate far beyond the measured mean/std: timestamps about 1.7e9 s with a
%   spread of 0.01 s, mean/std 1.7e11, 1e7 samples;
% - quantized data: int16 counts times 2^-15, mean/std 15.8, N samples (6e7 unless given;
%   about 3 GB);
% - two calls against var(x, 1) on those timestamps.
% After make:  octave --eval "addpath('dist', 'demo'); precision_edges"
  if nargin < 1
    n = 6e7;
  end
  estimate = @(x) (1 + mean(x)^2 / var(x, 1)) * sqrt(numel(x)) * 1e-16;
  bound = @(x) (2 + 3 * mean(x)^2 / var(x, 1)) * numel(x) * 1.2e-16;
  m = 1e4;
  for f = [0.99 1.01]
    c = f * sqrt(realmax / m);
    x = c * repmat([1; -1], m / 2, 1);
    [v1, v2] = variances(x);
    printf('|x| = %.4g = %.2f * sqrt(realmax/%d): variance %.4g, one call %.4g, two calls %.4g\n', ...
           c, f, m, c^2, v1, v2);
  end
  randn('state', 7);
  x = 1.7e9 + 0.01 * randn(1e7, 1);
  exact = exact_variance(x);
  [v1, v2] = variances(x);
  e1 = abs(v1 - exact) / exact;
  printf(['timestamps, 1e7 about 1.7e9, mean/std %.2g: one call %.2g (%.3g times the ' ...
          'estimate, %.2g the bound), two calls %.2g, var(x, 1) %.2g\n'], ...
         mean(x) / sqrt(exact), e1, e1 / estimate(x), e1 / bound(x), ...
         abs(v2 - exact) / exact, abs(var(x, 1) - exact) / exact);
  clear x;

  k = min(max(round(15800 + 1000 * randn(n, 1)), -32768), 32767);
  low = min(k);
  counts = accumarray(k - low + 1, 1);
  levels = find(counts);
  exact = exact_variance((low - 1 + levels) * 2^-15, counts(levels));
  x = k * 2^-15;
  clear k;
  [v1, v2] = variances(x);
  e1 = abs(v1 - exact) / exact;
  printf(['int16 counts * 2^-15, n %d, mean/std 15.8: one call %.2g (%.0f times the estimate, ' ...
          '%.2g the bound), two calls %.2g\n'], n, e1, e1 / estimate(x), e1 / bound(x), ...
         abs(v2 - exact) / exact);
end

% The variance of one call and that of two calls.
function [one, two] = variances(x)
  [~, scale] = quenlatMEX(x);
  one = scale(2);
  [c, ~] = quenlatMEX(x, 1);
  [~, two] = quenlatMEX(c, 2);
end
