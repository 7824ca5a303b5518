% SPDX-License-Identifier: BSD-3-Clause
function results = precision_tests(demo)
% The two-call recipe of the README keeps the variance accurate where the one-pass variance
% of a single call does not: 1000 samples of standard deviation 0.01 at offset 1e6, against
% the exact variance (demo/exact_variance.m).
  results = struct('name', {}, 'ok', {});
  here = pwd();
  cd(demo);
  randn('state', 1);
  x = 1e6 + 0.01 * randn(1000, 1);
  exact = exact_variance(x);
  cd(here);
  c = quenlatMEX(x, 1);
  [z, v] = quenlatMEX(c, 2);
  [~, scale] = quenlatMEX(x);
  results(end+1) = result('two calls: variance to 1e-13 at offset 1e6', abs(v - exact) / exact < 1e-13);
  results(end+1) = result('two calls: the centred data scaled by the accurate deviation', ...
      max(abs(z - (x - mean(x)) / sqrt(exact))) < 1e-6);
  results(end+1) = result('one call: the one-pass variance is far off there', abs(scale(2) - exact) / exact > 1e-2);
end
