% SPDX-License-Identifier: BSD-3-Clause
% running_mean(dist): a running mean of B samples (an STA/LTA trigger's averages) three
% ways, for B = 100 on 1e6 samples and B = 1000 on 1e5: framing at a hop of 1 sample with
% brastelMEX, then the mean of each frame (B times the signal in memory); cumsum and a
% difference; filter. Three repetitions, each timing the three in turn.
% After make:  octave --eval "addpath('bench'); running_mean('dist')"
function running_mean(dist)
  addpath(dist);
  for c = [100 1e6; 1000 1e5]'
    B = c(1);
    x = randn(c(2), 1);
    n = numel(x) - B + 1;
    for r = 1:3
      tic;
      F = brastelMEX(x, B, 1, ones(B, 1), n);
      framed = sum(F, 1)' / B;
      tf = toc;
      clear F;
      tic;
      s = cumsum([0; x]);
      summed = (s(B + 1:end) - s(1:end - B)) / B;
      ts = toc;
      tic;
      filtered = filter(ones(B, 1) / B, 1, x);
      filtered = filtered(B:end);
      tl = toc;
      printf(['B %4d, %7d samples: frames %.3f s, cumsum %.4f s (frames / cumsum %.0f), ' ...
              'filter %.4f s (frames / filter %.0f); largest difference %.1g, %.1g\n'], ...
             B, numel(x), tf, ts, tf / ts, tl, tf / tl, max(abs(framed - summed)), ...
             max(abs(framed - filtered)));
    end
  end
end
