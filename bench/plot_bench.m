% SPDX-License-Identifier: BSD-3-Clause
% plot_bench(sweep, png): time per output element against size, from the files SWEEP.norm
% and SWEEP.frame written by bench/report.py (elements, memcpy, plain, fast; ns each); below
% it, from SWEEP.native, the .oct, the .mex and Octave's own X + 0 side by side in Octave:
% time over that of X + 0, and peak memory over the output's size. Drawn headless with
% gnuplot.
function plot_bench(sweep, png)
  warning('off', 'Octave:gnuplot-graphics');
  graphics_toolkit('gnuplot');
  norm = csvread([sweep '.norm']);
  frame = csvread([sweep '.frame']);
  native = csvread([sweep '.native']);
  h = figure('visible', 'off', 'position', [0 0 900 860]);
  subplot(2, 1, 1);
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
  % The cases of report.py's write_native, in its order.
  cases = {'2e7 x 4', '1e6 x 64', '8e6 x 1', 'frames'};
  native_panel(3, native(:, 1:3), cases, 'time / time of X + 0', 'Octave: time of the call');
  native_panel(4, native(:, 4:6), cases, 'peak memory / output size', ...
               'Octave: peak memory of the call');
  print(h, png, '-dpng', '-r90');
  close(h);
endfunction

% One of the two lower panels: a bar for X + 0, the .oct and the .mex in each case.
function native_panel(place, values, cases, label, heading)
  subplot(2, 2, place);
  bar(values);
  set(gca, 'xticklabel', cases(1:rows(values)));
  ylabel(label);
  axis([0.5 rows(values) + 0.5 0 2.6]);
  title(heading);
  legend('X + 0', '.oct', '.mex', 'location', 'northwest');
  grid on;
endfunction
