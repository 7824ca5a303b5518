% SPDX-License-Identifier: BSD-3-Clause
% call_cost(dist, floordir): what one small call costs in Octave, side by side in one run, in
% microseconds a call, each the median (and range) of 9 rounds of 20000 calls written out in
% a loop (zscore: 1000 calls): quenlatMEX of 40 x 1 beside the same arithmetic as a plain
% expression of built-in functions and beside zscore(x40, 1), brastelMEX
% of one 400-sample frame beside indexing, a compiled function that only copies its input
% (bench/floorMEX.cpp, which make bench builds into build/linux64/bench/octave), and the
% loop alone, which every figure includes. The README's figures, after make bench:
%   octave --eval "addpath('bench'); call_cost('dist', 'build/linux64/bench/octave')"
function call_cost(dist, floordir)
  addpath(dist);
  addpath(floordir);
  x40 = randn(40, 1);
  x = randn(4000, 1);
  w = 0.5 - 0.5 * cos(2 * pi * (0:399)' / 400);
  idx = (1:400)';
  names = {'the loop alone', 'floorMEX(x40), a copy', 'quenlatMEX(x40)', ...
           'm = sum(x40)/40; (x40 - m) / sqrt(...)', 'zscore(x40, 1)', 'brastelMEX(x, 400, 400, w, 1)', ...
           'x(idx) .* w, idx = (1:400)'''};
  y = floorMEX(x40); y = quenlatMEX(x40); y = brastelMEX(x, 400, 400, w, 1);  % loaded
  rounds = 9;
  n = 20000;
  t = zeros(numel(names), rounds);
  for r = 1:rounds              % the cases interleaved, so a slow spell falls on all alike
    tic; for i = 1:n, y = x40; endfor; t(1, r) = toc;
    tic; for i = 1:n, y = floorMEX(x40); endfor; t(2, r) = toc;
    tic; for i = 1:n, y = quenlatMEX(x40); endfor; t(3, r) = toc;
    tic;
    for i = 1:n, m = sum(x40) / 40; y = (x40 - m) / sqrt(sum(x40 .* x40) / 40 - m * m); endfor
    t(4, r) = toc;
    tic; for i = 1:n / 20, y = zscore(x40, 1); endfor; t(5, r) = 20 * toc;
    tic; for i = 1:n, y = brastelMEX(x, 400, 400, w, 1); endfor; t(6, r) = toc;
    tic; for i = 1:n, y = x(idx) .* w; endfor; t(7, r) = toc;
  endfor
  t = 1e6 * t / n;
  printf('%-40s %7s %7s %7s   (us a call; %d rounds of %d calls)\n', '', 'median', 'min', ...
         'max', rounds, n);
  for k = 1:numel(names)
    printf('%-40s %7.2f %7.2f %7.2f\n', names{k}, median(t(k, :)), min(t(k, :)), max(t(k, :)));
  endfor
endfunction
