% SPDX-License-Identifier: BSD-3-Clause
% octave_bench(dist, floordir, outfile): end-to-end times in Octave, one line per case
% ("name seconds", the median of several calls), for bench/report.py.
%   quenlatMEX(X) beside zscore(X, 1) and floorMEX(X) (create the output, copy into it);
%   brastelMEX beside the index idiom and floorMEX on a matrix of the output's size.
%   The M versions in the help files (what a host with no compiled file runs) beside the
%   compiled functions, over a few sizes of each: bench/mversion_bench.m, which also runs
%   on its own.
%   The .oct against the .mex and Octave's own X + 0, with the peak memory of each:
%   bench/native_bench.m, which also runs on its own (make bench runs it once more under
%   GLIBC_TUNABLES=glibc.malloc.hugetlb=1). floordir holds floorMEX and the variants of the
%   .oct that it compares.
% dist/ gives Octave the .oct of each function first: the compiled functions timed here are
% the .oct files.
function octave_bench(dist, floordir, outfile)
  addpath(dist);
  addpath(floordir);
  fid = fopen(outfile, 'w');
  mversion_bench(dist, fid);
  shapes = [1000000 8; 8000000 1];
  for k = 1:rows(shapes)
    X = rand(shapes(k, 1), shapes(k, 2));
    name = sprintf('oct/%dx%d', shapes(k, 1), shapes(k, 2));
    report(fid, [name '/quenlat'], @() quenlatMEX(X));
    report(fid, [name '/zscore'], @() zscore(X, 1));
    report(fid, [name '/floor'], @() floorMEX(X));
  endfor
  x = rand(10000000, 1);
  blockSize = 1024;
  hopSize = 512;
  nFrames = floor((numel(x) - blockSize) / hopSize) + 1;
  w = 0.5 - 0.5 * cos(2 * pi * (0:blockSize - 1)' / blockSize);
  F = rand(blockSize, nFrames);
  name = sprintf('oct/frame%d', numel(x));
  report(fid, [name '/brastel'], @() brastelMEX(x, blockSize, hopSize, w, nFrames));
  report(fid, [name '/index'], ...
         @() x((1:blockSize)' + (0:nFrames - 1) * hopSize) .* w);
  report(fid, [name '/floor'], @() floorMEX(F));
  clear F x;
  native_bench(dist, floordir, fid);
  fclose(fid);
endfunction

function report(fid, name, f)
  f();  % once untimed, so the first call's loading is not counted
  n = 11;
  t = zeros(n, 1);
  for i = 1:n
    tic;
    y = f();
    t(i) = toc;
    clear y;
  endfor
  fprintf(fid, '%s %.9g\n', name, median(t));
  printf('%-32s %10.3f ms\n', name, 1000 * median(t));
endfunction
