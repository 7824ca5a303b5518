% SPDX-License-Identifier: BSD-3-Clause
% omitnan_bench(dist, nSamples, reps): quenlatOmitNaN against the Octave a user writes for
% the same statistics over the samples that are not NaN (per channel: drop the NaN samples,
% mean, var(x, 1), put the normalized samples back), and against the trial's own two calls
% on data without gaps, timed side by side in one run: in each of REPS rounds (9 unless
% given) every contender once, in an order that turns from round to round. Data: a day at
% 100 Hz, nSamples x 3 (8640000 unless given), int32 counts about an offset of 1e6, as
% double; with gaps (a NaN block in two channels), and without. Prints each time over the
% user's Octave on the same data: the median of the rounds and the range.
% After make:  octave --eval "addpath('bench'); omitnan_bench('dist')"
function omitnan_bench(dist, nSamples, reps)
  if nargin < 2
    nSamples = 8640000;
  end
  if nargin < 3
    reps = 9;
  end
  addpath(dist);
  printf('quenlatOmitNaN on %d x 3, in Octave %s: time over the Octave a user writes\n', ...
         nSamples, OCTAVE_VERSION);
  randn('state', 7);
  whole = double(int32(1e6 + 700 * randn(nSamples, 3)));
  holed = whole;
  holed(round(nSamples / 3) + (1:3000), 2) = NaN;
  holed(round(nSamples / 2) + (1:500), [1 3]) = NaN;
  contenders = {'quenlatOmitNaN', @(X) omitNaN(X)
                'two calls (no gaps only)', @(X) twoCalls(X)
                'Octave: drop NaN, mean, var(x, 1), put back', @(X) byHand(X)};
  for data = {'with gaps', holed; 'without gaps', whole}'
    X = data{2};
    t = nan(reps, rows(contenders));
    for r = 1:reps
      order = circshift(1:rows(contenders), [0, r]);
      for c = order
        if c == 2 && any(isnan(X(:)))
          continue;
        end
        f = contenders{c, 2};
        tic;
        f(X);
        t(r, c) = toc;
      end
    end
    printf('%s (the user''s Octave: median %.3f s)\n', data{1}, median(t(:, 3)));
    for c = 1:rows(contenders) - 1
      ratio = t(:, c) ./ t(:, 3);
      if all(isnan(ratio))
        continue;
      end
      printf('  %-28s %.2f (%.2f to %.2f)\n', contenders{c, 1}, median(ratio), min(ratio), max(ratio));
    end
  end
end

% Each result is returned, so that the time includes making it.
function [out, scale] = omitNaN(X)
  [out, scale] = quenlatOmitNaN(X);
end

function [z, scale] = twoCalls(X)
  [c, mu] = quenlatMEX(X, 1);
  [z, v] = quenlatMEX(c, 2);
  scale = [mu; v];
end

function [z, scale] = byHand(X)
  z = X;
  scale = zeros(2, columns(X));
  for j = 1:columns(X)
    keep = ~isnan(X(:, j));
    v = X(keep, j);
    m = mean(v);
    s = var(v, 1);
    z(keep, j) = (v - m) / sqrt(s);
    scale(:, j) = [m; s];
  end
end
