% SPDX-License-Identifier: BSD-3-Clause
% memory_cost(dist, floordir): what a call needs in memory in Octave, from the process's own
% peak (VmHWM of /proc/self/status, reset before each measurement; 64-bit Linux only). For
% each call, its output and the peak and the lasting growth of memory above what the
% process held before it: quenlatMEX and a compiled function that only copies its input
% (bench/floorMEX.cpp, which make bench builds into build/linux64/bench/octave) on 2e7 x 1,
% brastelMEX beside the index idiom; the means alone, from the second output and from
% mean. DIST may be a folder of the help files alone, for the M versions. Then a power
% spectrum of 20 minutes at 16 kHz, the record framed whole against frames in blocks of
% 2000, with the time of each. The README's figures, after make bench:
%   octave --eval "addpath('bench'); memory_cost('dist', 'build/linux64/bench/octave')"
function memory_cost(dist, floordir)
  addpath(dist);
  addpath(floordir);
  X = randn(2e7, 1);
  B = 512;
  H = 256;
  w = 0.5 - 0.5 * cos(2 * pi * (0:B - 1)' / B);
  n = floor((numel(X) - B) / H) + 1;
  peak('quenlatMEX(X), X 2e7 x 1', @() quenlatMEX(X));
  peak('quenlatMEX(X, 1)', @() quenlatMEX(X, 1));
  peak('[~, m] = quenlatMEX(X, 1), the means', @() means(X));
  peak('mean(X)', @() mean(X));
  peak('floorMEX(X), a copy', @() floorMEX(X));
  peak('X - 1, an expression', @() X - 1);
  peak('brastelMEX(X, 512, 256, w, n)', @() brastelMEX(X, B, H, w, n));
  peak('X((1:B)'' + (0:n-1)*H) .* w', @() X((1:B)' + (0:n - 1) * H) .* w);
  clear X

  x = randn(20 * 60 * 16000, 1);
  nFrames = floor((numel(x) - B) / H) + 1;
  reset();
  before = status('VmRSS');
  tic;
  F = brastelMEX(x, B, H, w, nFrames);
  whole = sum(abs(fft(F)) .^ 2, 2) / nFrames;
  clear F
  printf('%-40s peak %6.0f MiB, %.2f s\n', sprintf('spectrum, %d frames at once', nFrames), ...
         (status('VmHWM') - before) / 1024, toc);
  reset();
  before = status('VmRSS');
  tic;
  per = 2000;
  P = zeros(B, 1);
  for first = 0:per:nFrames - 1
    k = min(per, nFrames - first);
    seg = x(first * H + (1:(k - 1) * H + B));
    F = brastelMEX(seg, B, H, w, k);
    P = P + sum(abs(fft(F)) .^ 2, 2);
  endfor
  P = P / nFrames;
  printf('%-40s peak %6.0f MiB, %.2f s (relative difference %.1g)\n', ...
         sprintf('spectrum, blocks of %d frames', per), (status('VmHWM') - before) / 1024, ...
         toc, max(abs(P - whole) ./ whole));
endfunction

function peak(label, f)
  reset();
  before = status('VmRSS');
  y = f();
  printf('%-40s output %6.1f MiB, peak %6.1f MiB, kept %6.1f MiB\n', label, ...
         numel(y) * 8 / 2^20, (status('VmHWM') - before) / 1024, ...
         (status('VmRSS') - before) / 1024);
endfunction

% The second output alone: the call still makes its first.
function m = means(X)
  [~, m] = quenlatMEX(X, 1);
endfunction

function reset()
  fid = fopen('/proc/self/clear_refs', 'w');
  fprintf(fid, '5');
  fclose(fid);
endfunction

function kb = status(field)
  t = regexp(fileread('/proc/self/status'), [field ':\s*(\d+)'], 'tokens', 'once');
  kb = str2double(t{1});
endfunction
