% SPDX-License-Identifier: BSD-3-Clause
% native_bench(dist, out): the .oct of each function against its .mex and Octave's own
% one-pass operation on the same array (Y = X + 0, the host's floor for a new array), in
% one run: each repetition calls every variant of a case in turn, and a case's figure is
% the median over the repetitions. Also the peak memory that each call adds to the process
% (its high-water mark, reset before the call, less what the process held before it; the
% output counted once it is held). Lines "name seconds" and "name.mem bytes" for
% bench/report.py, into the file named out or the open file out; the .mex is called as a copy under another name (NAME_mex.mex in a
% temporary folder), since dist/ gives Octave the .oct first.
%   quenlatMEX on 2e7 x 4, 1e6 x 64 and 8e6 x 1 in modes 0 to 3 (one output);
%   brastelMEX with 1 GiB of output (frames of 1024 every 512), against F + 0 on an array
%   of the output's size;
%   the cost of one call: quenlatMEX on 40 x 1 and brastelMEX on one frame of 400 samples.
% Alone: octave --eval "addpath('bench'); native_bench('dist', 'native.txt')" (a few minutes,
% about 4 GB of memory), then python3 bench/report.py --native native.txt BENCHMARKS.md.
function native_bench(dist, out)
  addpath(dist);
  for fn = {'quenlatMEX', 'brastelMEX'}
    [~, ~, ext] = fileparts(which(fn{1}));
    if ~strcmp(ext, '.oct')
      error('native_bench: %s in %s is no .oct', fn{1}, dist);
    end
  end
  folder = tempname();
  mkdir(folder);
  copyfile(fullfile(dist, 'quenlatMEX.mex'), fullfile(folder, 'quenlatMEX_mex.mex'));
  copyfile(fullfile(dist, 'brastelMEX.mex'), fullfile(folder, 'brastelMEX_mex.mex'));
  addpath(folder);
  if ischar(out)
    fid = fopen(out, 'w');
  else
    fid = out;
  end
  unwind_protect
    rand('seed', 6);
    shapes = [20000000 4; 1000000 64; 8000000 1];
    for k = 1:rows(shapes)
      X = rand(shapes(k, 1), shapes(k, 2));
      name = sprintf('native/%dx%d', shapes(k, 1), shapes(k, 2));
      variants = {[name '/plus'], @() X + 0};
      for mode = 0:3
        variants(end+1, :) = {sprintf('%s/m%d/oct', name, mode), @() quenlatMEX(X, mode)};
        variants(end+1, :) = {sprintf('%s/m%d/mex', name, mode), @() quenlatMEX_mex(X, mode)};
      end
      same_bits(X, 3);
      measure(fid, variants, 5);
      clear X;
    end

    blockSize = 1024;
    hopSize = 512;
    nFrames = 131072;
    x = rand((nFrames - 1) * hopSize + blockSize, 1);
    w = 0.5 - 0.5 * cos(2 * pi * (0:blockSize - 1)' / blockSize);
    F = rand(blockSize, nFrames);
    name = sprintf('native/frames%dx%d', blockSize, nFrames);
    measure(fid, {[name '/plus'], @() F + 0
                  [name '/oct'], @() brastelMEX(x, blockSize, hopSize, w, nFrames)
                  [name '/mex'], @() brastelMEX_mex(x, blockSize, hopSize, w, nFrames)}, 5);
    clear F x;

    % One call: the time of a loop of calls, per call.
    x = rand(40, 1);
    s = rand(400, 1);
    v = rand(400, 1);
    calls = 20000;
    percall(fid, {'native/call40x1/oct', @() quenlatMEX(x)
                  'native/call40x1/mex', @() quenlatMEX_mex(x)
                  'native/call40x1/plus', @() x + 0
                  'native/frame400/oct', @() brastelMEX(s, 400, 400, v, 1)
                  'native/frame400/mex', @() brastelMEX_mex(s, 400, 400, v, 1)}, calls, 7);
  unwind_protect_cleanup
    if ischar(out)
      fclose(fid);
    end
    rmpath(folder);
    confirm_recursive_rmdir(false, 'local');
    rmdir(folder, 's');
  end_unwind_protect
endfunction

% The .oct and the .mex give the same bits (here, before they are timed).
function same_bits(X, mode)
  [a, s] = quenlatMEX(X, mode);
  [b, t] = quenlatMEX_mex(X, mode);
  if ~isequal(typecast(a(:), 'uint64'), typecast(b(:), 'uint64')) || ...
     ~isequal(typecast(s(:), 'uint64'), typecast(t(:), 'uint64'))
    error('native_bench: the .oct and the .mex differ on %d x %d', rows(X), columns(X));
  end
endfunction

% Each variant once untimed, its peak memory, then n repetitions of all in turn.
function measure(fid, variants, n)
  count = rows(variants);
  t = zeros(count, n);
  for v = 1:count
    y = variants{v, 2}();
    clear y;
    fprintf(fid, '%s.mem %.0f\n', variants{v, 1}, peak(variants{v, 2}));
  end
  for r = 1:n
    for v = 1:count
      tic;
      y = variants{v, 2}();
      t(v, r) = toc;
      clear y;
    end
  end
  medians(fid, variants, t, 1000, 'ms');
endfunction

function percall(fid, variants, calls, n)
  count = rows(variants);
  t = zeros(count, n);
  for r = 1:n
    for v = 1:count
      f = variants{v, 2};
      tic;
      for i = 1:calls
        y = f();
      end
      t(v, r) = toc / calls;
    end
  end
  medians(fid, variants, t, 1e6, 'us');
endfunction

% Each variant's median over its repetitions (its row of t): in seconds into fid, for
% report.py, and on the console times scale, in unit.
function medians(fid, variants, t, scale, unit)
  for v = 1:rows(variants)
    fprintf(fid, '%s %.9g\n', variants{v, 1}, median(t(v, :)));
    printf('%-36s %10.3f %s\n', variants{v, 1}, scale * median(t(v, :)), unit);
  end
endfunction

% Bytes that the call f adds to the process at its peak, its output held.
function bytes = peak(f)
  fid = fopen('/proc/self/clear_refs', 'w');
  fprintf(fid, '5');   % resets the high-water mark to the present size
  fclose(fid);
  before = status_kb('VmRSS');
  y = f();
  bytes = 1024 * (status_kb('VmHWM') - before);
  clear y;
endfunction

function kb = status_kb(field)
  text = fileread('/proc/self/status');
  kb = str2double(regexp(text, [field ':\s*(\d+)'], 'tokens', 'once'){1});
endfunction
