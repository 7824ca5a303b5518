% SPDX-License-Identifier: BSD-3-Clause
% native_bench(dist, variants, out, tag): the .oct of each function against the .oct as it
% was before its outputs took huge pages (NAME_today), its .mex and Octave's own one-pass
% operation on the same array (Y = X + 0, the host's floor for a new array), in one run:
% each repetition calls every variant of a case in turn, and a case's figure is the median
% over the repetitions (and its best); for mode 3 and the frames also each variant's calls
% back to back.
% Also the peak memory that each call adds to the process (its high-water mark, reset
% before the call, less what the process held before it; the output counted once it is
% held). Lines "TAG/name seconds", "TAG/name.best seconds" and "TAG/name.mem bytes" for
% bench/report.py, appended to the file named out or written to the open file out; TAG is
% "native" unless given ("hugetlb" for the run under GLIBC_TUNABLES=glibc.malloc.hugetlb=1).
% variants is the folder of the .oct files built otherwise (bench/CMakeLists.txt: NAME_today,
% NAME_unfilled, NAME_hinted); the .mex is called as a copy under another name
% (NAME_mex.mex in a temporary folder), since dist/ gives Octave the .oct first.
%   quenlatMEX on 2e7 x 4, 1e6 x 64 and 8e6 x 1 in modes 0 to 3 (one output), and in mode 3
%   with the large output left unfilled;
%   quenlatMEX on 8 MiB x 1 to 64 MiB x 1 (the sizes about the one from which the .oct takes
%   memory of its own), with the hint on every size (NAME_hinted) beside the two;
%   brastelMEX with 1 GiB of output (frames of 1024 every 512), against F + 0 on an array
%   of the output's size;
%   the cost of one call: quenlatMEX on 40 x 1 and brastelMEX on one frame of 400 samples.
% Alone, after make bench has built the variants (a few minutes each, about 4 GB of memory):
%   rm -f native.txt; V=build/linux64/bench/octave
%   octave --eval "addpath('bench'); native_bench('dist', '$V', 'native.txt')"
%   GLIBC_TUNABLES=glibc.malloc.hugetlb=1 octave --eval \
%       "addpath('bench'); native_bench('dist', '$V', 'native.txt', 'hugetlb')"
%   python3 bench/report.py --native native.txt BENCHMARKS.md
function native_bench(dist, variants, out, tag)
  if nargin < 4
    tag = 'native';
  end
  addpath(dist);
  addpath(variants);
  for fn = {'quenlatMEX', 'brastelMEX', 'quenlatMEX_today', 'quenlatMEX_unfilled', ...
            'quenlatMEX_hinted', 'brastelMEX_today'}
    [~, ~, ext] = fileparts(which(fn{1}));
    if ~strcmp(ext, '.oct')
      error('native_bench: %s is no .oct (in %s or %s)', fn{1}, dist, variants);
    end
  end
  folder = tempname();
  mkdir(folder);
  copyfile(fullfile(dist, 'quenlatMEX.mex'), fullfile(folder, 'quenlatMEX_mex.mex'));
  copyfile(fullfile(dist, 'brastelMEX.mex'), fullfile(folder, 'brastelMEX_mex.mex'));
  addpath(folder);
  if ischar(out)
    fid = fopen(out, 'a');
  else
    fid = out;
  end
  unwind_protect
    rand('seed', 6);
    shapes = [20000000 4; 1000000 64; 8000000 1];
    for k = 1:rows(shapes)
      X = rand(shapes(k, 1), shapes(k, 2));
      name = sprintf('%s/%dx%d', tag, shapes(k, 1), shapes(k, 2));
      cases = {[name '/plus'], @() X + 0};
      for mode = 0:3
        cases(end+1, :) = {sprintf('%s/m%d/oct', name, mode), @() quenlatMEX(X, mode)};
        cases(end+1, :) = {sprintf('%s/m%d/today', name, mode), @() quenlatMEX_today(X, mode)};
        cases(end+1, :) = {sprintf('%s/m%d/mex', name, mode), @() quenlatMEX_mex(X, mode)};
      end
      cases(end+1, :) = {[name '/m3/unfilled'], @() quenlatMEX_unfilled(X, 3)};
      same_bits(X, 3);
      measure(fid, cases, 5);
      timed(fid, {[name '/b2b/plus'], @() X + 0
                  [name '/b2b/oct'], @() quenlatMEX(X, 3)
                  [name '/b2b/today'], @() quenlatMEX_today(X, 3)}, 5, 'back to back');
      clear X;
    end

    % About the size from which the .oct's outputs are its own memory: one column, mode 3.
    for mib = [8 16 32 64]
      X = rand(mib * 2^17, 1);
      name = sprintf('%s/size%dMiB', tag, mib);
      measure(fid, {[name '/plus'], @() X + 0
                    [name '/oct'], @() quenlatMEX(X)
                    [name '/today'], @() quenlatMEX_today(X)
                    [name '/hinted'], @() quenlatMEX_hinted(X)}, 21);
      clear X;
    end

    blockSize = 1024;
    hopSize = 512;
    nFrames = 131072;
    x = rand((nFrames - 1) * hopSize + blockSize, 1);
    w = 0.5 - 0.5 * cos(2 * pi * (0:blockSize - 1)' / blockSize);
    F = rand(blockSize, nFrames);
    name = sprintf('%s/frames%dx%d', tag, blockSize, nFrames);
    measure(fid, {[name '/plus'], @() F + 0
                  [name '/oct'], @() brastelMEX(x, blockSize, hopSize, w, nFrames)
                  [name '/today'], @() brastelMEX_today(x, blockSize, hopSize, w, nFrames)
                  [name '/mex'], @() brastelMEX_mex(x, blockSize, hopSize, w, nFrames)}, 5);
    timed(fid, {[name '/b2b/plus'], @() F + 0
                [name '/b2b/oct'], @() brastelMEX(x, blockSize, hopSize, w, nFrames)
                [name '/b2b/today'], @() brastelMEX_today(x, blockSize, hopSize, w, nFrames)}, ...
          5, 'back to back');
    clear F x;

    % One call: the time of a loop of calls, per call.
    x = rand(40, 1);
    s = rand(400, 1);
    v = rand(400, 1);
    calls = 20000;
    timed(fid, {[tag '/call40x1/oct'], @() quenlatMEX(x)
                [tag '/call40x1/today'], @() quenlatMEX_today(x)
                [tag '/call40x1/mex'], @() quenlatMEX_mex(x)
                [tag '/call40x1/plus'], @() x + 0
                [tag '/frame400/oct'], @() brastelMEX(s, 400, 400, v, 1)
                [tag '/frame400/today'], @() brastelMEX_today(s, 400, 400, v, 1)
                [tag '/frame400/mex'], @() brastelMEX_mex(s, 400, 400, v, 1)}, 7, 'in turn', calls);
  unwind_protect_cleanup
    if ischar(out)
      fclose(fid);
    end
    rmpath(folder);
    confirm_recursive_rmdir(false, 'local');
    rmdir(folder, 's');
  end_unwind_protect
endfunction

% The .oct, its variants and the .mex give the same bits (here, before they are timed).
function same_bits(X, mode)
  [a, s] = quenlatMEX(X, mode);
  bits = @(y) typecast(y(:), 'uint64');
  for f = {@quenlatMEX_today, @quenlatMEX_unfilled, @quenlatMEX_hinted, @quenlatMEX_mex}
    [b, t] = f{1}(X, mode);
    if ~isequal(bits(a), bits(b)) || ~isequal(bits(s), bits(t))
      error('native_bench: the .oct and %s differ on %d x %d', func2str(f{1}), rows(X), columns(X));
    end
  end
endfunction

% Each variant once untimed, its peak memory, then n repetitions of all in turn.
function measure(fid, variants, n)
  for v = 1:rows(variants)
    y = variants{v, 2}();
    clear y;
    fprintf(fid, '%s.mem %.0f\n', variants{v, 1}, peak(variants{v, 2}));
  end
  timed(fid, variants, n, 'in turn');
endfunction

% n timed repetitions of each variant, their medians and bests into fid: 'in turn' (each
% repetition calls every variant in turn) or 'back to back' (each variant's n one after the
% other, after one untimed call, so that the memory a call frees is the next call's at once).
% A repetition is one call (shown in ms), or a loop of calls calls timed per call (in us).
function timed(fid, variants, n, order, calls)
  if nargin < 5
    calls = 1;
  end
  count = rows(variants);
  t = zeros(count, n);
  [v, r] = ndgrid(1:count, 1:n);   % in turn: the variants within each repetition
  if strcmp(order, 'back to back')
    v = v';
    r = r';
  end
  for k = 1:numel(v)
    f = variants{v(k), 2};
    if strcmp(order, 'back to back') && r(k) == 1
      y = f();
      clear y;
    end
    tic;
    for i = 1:calls
      y = f();
    end
    t(v(k), r(k)) = toc / calls;
    clear y;
  end
  if calls == 1
    medians(fid, variants, t, 1000, 'ms');
  else
    medians(fid, variants, t, 1e6, 'us');
  end
endfunction

% Each variant's median over its repetitions (its row of t), and its best as NAME.best: in
% seconds into fid, for report.py, and on the console times scale, in unit.
function medians(fid, variants, t, scale, unit)
  for v = 1:rows(variants)
    fprintf(fid, '%s %.9g\n%s.best %.9g\n', variants{v, 1}, median(t(v, :)), variants{v, 1}, ...
            min(t(v, :)));
    printf('%-36s %10.3f %s (best %.3f)\n', variants{v, 1}, scale * median(t(v, :)), unit, ...
           scale * min(t(v, :)));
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
