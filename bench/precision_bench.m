% SPDX-License-Identifier: BSD-3-Clause
% precision_bench(dist, lengths, sensitivities): one call against the two calls that keep the
% variance accurate, and Octave's var(x, 1), on quantized data: int16 counts of standard
% deviation 1000 about 15800 (mean/std 15.8) divided by each of SENSITIVITIES (6541.3 and
% 6553.6 unless given), one set for each length of LENGTHS (1e6, 1e7 and 61440000 unless
% given; the last takes about 2 GB). Prints, for each, the
% relative error of each against the exact variance of the same doubles
% (demo/exact_variance.m, from the levels and their counts), and the times of two calls and
% of var(x, 1) over the time of one call: medians of 7 repetitions, each running the three in
% turn, and the range of the two calls' ratio over them.
% After make:  octave --eval "addpath('bench'); precision_bench('dist')"
function precision_bench(dist, lengths, sensitivities)
  if nargin < 2
    lengths = [1e6 1e7 61440000];
  end
  if nargin < 3
    sensitivities = [6541.3 6553.6];
  end
  addpath(dist);
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', 'demo'));
  printf('int16 counts / sensitivity, mean/std 15.8, in Octave %s\n', OCTAVE_VERSION);
  randn('state', 5);
  for sensitivity = sensitivities
  for n = lengths
    k = min(max(round(15800 + 1000 * randn(n, 1)), -32768), 32767);
    x = k / sensitivity;
    low = min(k);
    counts = accumarray(k - low + 1, 1);
    levels = find(counts);
    exact = exact_variance((low - 1 + levels) / sensitivity, counts(levels));
    clear k;
    reps = 7;
    t = zeros(reps, 3);
    for r = 1:reps
      tic;
      [z, scale] = quenlatMEX(x);
      t(r, 1) = toc;
      clear z;
      tic;
      [c, means] = quenlatMEX(x, 1);
      [z, v] = quenlatMEX(c, 2);
      t(r, 2) = toc;
      clear z c;
      tic;
      w = var(x, 1);
      t(r, 3) = toc;
    end
    m = median(t, 1);
    printf(['/ %g, n %9d: relative error: one call %.2g, two calls %.2g, var(x, 1) %.2g; ' ...
            'time over one call (%.1f ms): two calls %.2f (%.2f to %.2f), var(x, 1) %.2f\n'], ...
           sensitivity, n, abs(scale(2) - exact) / exact, abs(v - exact) / exact, abs(w - exact) / exact, ...
           1000 * m(1), m(2) / m(1), min(t(:, 2) ./ t(:, 1)), max(t(:, 2) ./ t(:, 1)), m(3) / m(1));
    clear x;
  end
  end
end
