% SPDX-License-Identifier: BSD-3-Clause
function errors = variance_precision(draws)
% Where the one-pass variance of quenlatMEX loses precision, and how two calls avoid it.
% DRAWS sets of 1000 samples of standard deviation 0.01 (randn from state 1; 25 sets unless
% given) at growing offsets; relative error of the variance against the exact one
% (exact_variance.m), the median and the largest over the sets:
%   one call    [~, scale] = quenlatMEX(x)                        scale(2) = q/n - mean^2
%   two calls   c = quenlatMEX(x, 1); [~, v] = quenlatMEX(c, 2)   the variance of the centred data
% Returns one row per offset: offset, median and largest error of one call, of two calls.
  if nargin < 1
    draws = 25;
  end
  randn('state', 1);
  z = 0.01 * randn(1000, draws);
  offsets = [0; 100; 1e4; 1e6];
  one = zeros(numel(offsets), draws);
  two = zeros(numel(offsets), draws);
  for i = 1:numel(offsets)
    for d = 1:draws
      x = offsets(i) + z(:, d);
      exact = exact_variance(x);
      [~, scale] = quenlatMEX(x);
      c = quenlatMEX(x, 1);
      [~, v] = quenlatMEX(c, 2);
      one(i, d) = abs(scale(2) - exact) / exact;
      two(i, d) = abs(v - exact) / exact;
    end
  end
  errors = [offsets, median(one, 2), max(one, [], 2), median(two, 2), max(two, [], 2)];
  if nargout == 0
    printf('relative error of the variance, %d sets of 1000 samples of standard deviation 0.01\n', draws);
    printf('%8s  %21s  %21s\n', '', 'one call', 'two calls');
    printf('%8s  %10s %10s  %10s %10s\n', 'offset', 'median', 'largest', 'median', 'largest');
    printf('%8g  %10.2g %10.2g  %10.2g %10.2g\n', errors');
    clear errors;
  end
end
