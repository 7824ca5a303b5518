% SPDX-License-Identifier: BSD-3-Clause
function results = precision_tests(demo)
% The two-call recipe of the README keeps the variance accurate where the one-pass variance
% of a single call does not: 1000 samples of standard deviation 0.01 at offset 1e6, against
% the exact variance (demo/exact_variance.m); quantized data, where the error of one call
% leaves the typical estimate far behind but not the bound the help gives; and constant
% channels.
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

  % The README's scaler: the statistics applied by hand give the function's own bits, after
  % the two calls and after one; the inverse comes back to within 2 ulp of the larger of
  % |x| and the deviation; a constant channel (variance 0 from the two calls) is found and
  % divided by 1, so new data stay finite and real.
  randn('state', 3);
  X = randn(1000, 5) .* [1 2 3 4 5] + [0 10 -3 100 0.5];
  X(:, 6) = 0.3;
  Y = randn(200, 6) .* [1 2 3 4 5 1] + [0 10 -3 100 0.5 0];
  [c, mu] = quenlatMEX(X, 1);
  [Z, v] = quenlatMEX(c, 2);
  [Z1, scale] = quenlatMEX(X(:, 1:5));
  k = v <= 1e-20 * mu.^2;
  sd = ones(size(v));
  sd(~k) = sqrt(v(~k));
  back = ((Y - mu) ./ sd) .* sd + mu;
  results(end+1) = result('scaler: (X - mu) ./ sqrt(v) is the two calls'' output, bit for bit', ...
      samebits((X - mu) ./ sqrt(v), Z));
  results(end+1) = result('scaler: (X - scale(1,:)) ./ sqrt(scale(2,:)) is one call''s output', ...
      samebits((X(:, 1:5) - scale(1, :)) ./ sqrt(scale(2, :)), Z1));
  % With a negative variance (160000 samples of 0.3), sqrt(scale(2,:)) makes the whole
  % matrix complex; the README's recipe keeps it real and gives one call's output, NaN there.
  W = [0.3 * ones(160000, 1), sin((1:160000)')];
  [ZW, scale] = quenlatMEX(W);
  d = sqrt(max(scale(2, :), 0));
  d(scale(2, :) < 0) = NaN;
  results(end+1) = result('scaler: a negative variance, sqrt complex, the recipe real', ...
      scale(2, 1) < 0 && ~isreal((W - scale(1, :)) ./ sqrt(scale(2, :))) && ...
      isreal((W - scale(1, :)) ./ d) && samebits(ZW, (W - scale(1, :)) ./ d));
  results(end+1) = result('scaler: constant channel found, inverse within 2 ulp', ...
      isequal(k, [false(1, 5) true]) && isreal(back) && ...
      all(all(abs(back - Y) <= 2 * eps(max(abs(Y), sd)))));
  % 2e6 int16 counts about 15800 (standard deviation 1000) / 6553.6: exact multiples of
  % 2^-15, whose sum of squares leaves 53 bits; the reference from the levels and their
  % counts is the reference from every sample, to the bit.
  randn('state', 4);
  n = 2e6;
  k = min(max(round(15800 + 1000 * randn(n, 1)), -32768), 32767);
  x = k / 6553.6;
  low = min(k);
  counts = accumarray(k - low + 1, 1);
  levels = find(counts);
  cd(demo);
  exact = exact_variance((low - 1 + levels) / 6553.6, counts(levels));
  same = samebits(exact, exact_variance(x));
  cd(here);
  [~, scale] = quenlatMEX(x);
  c = quenlatMEX(x, 1);
  [~, v] = quenlatMEX(c, 2);
  ratio2 = mean(x)^2 / exact;
  one = abs(scale(2) - exact) / exact;
  results(end+1) = result('quantized: the reference from levels and counts', same);
  results(end+1) = result('quantized: one call beyond 10 x the typical estimate, within the bound', ...
      one > 10 * (1 + ratio2) * sqrt(n) * 1e-16 && one <= (2 + 3 * ratio2) * n * 1.2e-16);
  results(end+1) = result('quantized: two calls within 2 * n * 1.2e-16, and below 1e-12', ...
      abs(v - exact) / exact <= 2 * n * 1.2e-16 && abs(v - exact) / exact < 1e-12);
  clear x k c;

  % Constant channels, as the help Notes tell them: one call leaves the rounding of the
  % sums as the variance, negative (mode 3 NaN throughout), zero (mode 2 Inf) or positive
  % (meaningless values); two calls give exactly 0.
  constant = {'160000 x 0.3', 0.3, 160000, [0.30000000000057292; -2.2401525079374096e-13], NaN
              '160000 x 2.5', 2.5, 160000, [2.5; 0], NaN
              '1000 x 0.1',   0.1, 1000,   [0.09999999999999859; 1.1449174941446927e-16], []};
  for i = 1:rows(constant)
    [what, value, n, expected, out3] = constant{i, :};
    x = value * ones(n, 1);
    [z3, scale] = quenlatMEX(x);
    z2 = quenlatMEX(x, 2);
    [c, means] = quenlatMEX(x, 1);
    [z, v] = quenlatMEX(c, 2);
    ok = samebits(scale, expected) && samebits(v, 0) && samebits(means, expected(1));
    if isempty(out3)
      ok = ok && all(isfinite(z3)) && all(z3 == z3(1)) && z3(1) ~= 0;
    else
      ok = ok && samebits(z3, repmat(out3, n, 1));
    end
    if expected(2) == 0
      ok = ok && all(z2 == Inf);
    elseif expected(2) < 0
      ok = ok && all(isnan(z2));
    end
    results(end+1) = result(['constant channel ' what], ok);
  end
end
