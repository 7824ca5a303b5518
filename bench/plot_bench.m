% SPDX-License-Identifier: BSD-3-Clause
% plot_bench(sweep, png): time per output element against size, from the files SWEEP.norm
% and SWEEP.frame written by bench/report.py (elements, memcpy, plain, fast; ns each).
% Drawn headless with gnuplot.
function plot_bench(sweep, png)
  warning('off', 'Octave:gnuplot-graphics');
  graphics_toolkit('gnuplot');
  norm = csvread([sweep '.norm']);
  frame = csvread([sweep '.frame']);
  h = figure('visible', 'off', 'position', [0 0 900 520]);
  loglog(norm(:, 1), norm(:, 2), 'k-o', ...
         norm(:, 1), norm(:, 3), 'r--s', norm(:, 1), norm(:, 4), 'r-s', ...
         frame(:, 1), frame(:, 2), 'k:^', ...
         frame(:, 1), frame(:, 3), 'b--d', frame(:, 1), frame(:, 4), 'b-d');
  axis([50 2e7 0.05 5]);
  grid on;
  xlabel('output elements');
  ylabel('ns per output element');
  title('quenlatMEX mode 3 on 8 channels, brastelMEX frames of 64 every 32');
  legend('memcpy (normalization output)', 'quenlat plain', 'quenlat fast', ...
         'memcpy (framing output)', 'brastel plain', 'brastel fast', ...
         'location', 'eastoutside');
  print(h, png, '-dpng', '-r90');
  close(h);
endfunction
