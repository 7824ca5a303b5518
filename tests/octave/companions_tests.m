% SPDX-License-Identifier: BSD-3-Clause
function results = companions_tests(demo)
% The companions (brastelFrames, brastelFrameCount, quenlatOmitNaN) over whichever compiled
% functions are first on the path: the users' mistakes, each ending with a message that
% names the parameter, its value and the remedy; the frames and the statistics, bit for bit
% those of brastelMEX and of quenlatMEX's two calls; the count, the largest that fits, at
% sizes near 2^31 and from single arguments; NaN at a gap's samples in the frames; and the
% variance on offset data against var(x, 1) and the exact variance (demo/exact_variance.m,
% DEMO its folder).
  results = struct('name', {}, 'ok', {});
  addpath(demo);
  fs = 16000;
  x = sin(2 * pi * 440 * (0:fs - 1)' / fs);
  w = 0.54 - 0.46 * cos(2 * pi * (0:399)' / 399);
  day = zeros(8640000, 1);

  % The mistakes of the two trials, and a few more: the call, the parameter the message
  % must begin with, and what else it must say (the value in full, the remedy).
  mistakes = {
    'the frame length in seconds', @() brastelFrames(x, 0.025, 160, w), ...
        'blockSize', {'0.025 is not', 'round(seconds * fs)'}
    'the hop in seconds', @() brastelFrames(x, 400, 0.010, w), ...
        'hopSize', {'0.01 is not', 'round(seconds * fs)'}
    'a window longer than the frame', @() brastelFrames(x, 400, 160, ones(512, 1)), ...
        'window', {'= 400 samples', 'it holds 512', 'frame''s length'}
    'the window and nFrames swapped', @() brastelFrames(x, 400, 160, 98, w), ...
        'brastelFrames takes', {'leave out nFrames'}
    'nFrames as the window', @() brastelFrames(x, 400, 160, 98), ...
        'window', {'it holds 1', 'is it nFrames?'}
    'the overlap fraction as the hop', @() brastelFrames(x, 400, 0.5, w), ...
        'hopSize', {'0.5 is not', 'round((1 - f) * blockSize)'}
    'a size made by float arithmetic', @() brastelFrames(day, 3600 * (1 / (0.1 * 0.1)), 360000, ones(360000, 1)), ...
        'blockSize', {'359999.99999999994 is not', 'within 1 ulp of 360000', 'round(seconds * fs)'}
    'a float32 interval, a size not whole', @() brastelFrameCount(8640000, 3600 / double(single(0.01)), 1800 / double(single(0.01))), ...
        'blockSize', {'360000.00804', 'round(seconds * fs)'}
    'a frame longer than the signal', @() brastelFrames(x(1:300), 400, 160, w), ...
        'blockSize', {'400 samples', 'holds 300', 'shorter frame'}
    'a hop of 0', @() brastelFrames(x, 400, 0, w), 'hopSize', {'1 or more', '0 is not'}
    'a negative frame length', @() brastelFrameCount(1000, -400, 160), ...
        'blockSize', {'1 or more', '-400 is not'}
    'a size of Inf', @() brastelFrameCount(Inf, 400, 160), 'nSamples', {'Inf is not', 'numel(x)'}
    'a size as text', @() brastelFrames(x, '400', 160, w), ...
        'blockSize', {'one real number', 'a 1x3 char'}
    'two sizes', @() brastelFrames(x, [400 160], 160, w), ...
        'blockSize', {'one real number', 'a 1x2 double'}
    'a blockSize beyond 2^31 - 1', @() brastelFrameCount(2^32, 2^31, 1), ...
        'blockSize', {'2147483647 or less', '2147483648 is not'}
    'channels as a matrix', @() brastelFrames([x x], 400, 160, w), ...
        'input', {'16000x2', 'input(:, k)'}
    'a complex signal', @() brastelFrames(complex(x, 1), 400, 160, w), 'input', {'complex double'}
    'a normFlag of 1.5', @() quenlatOmitNaN(x, 1.5), 'normFlag', {'0, 1, 2 or 3', 'it is 1.5'}
    'a normFlag as text', @() quenlatOmitNaN(x, '3'), 'normFlag', {'it is a 1x1 char'}
    'text as data', @() quenlatOmitNaN('abc'), 'input', {'real numbers', 'a 1x3 char'}
  };
  for i = 1:rows(mistakes)
    [what, call, parameter, parts] = mistakes{i, :};
    message = '';
    try
      call();
    catch err
      message = err.message;
    end
    ok = strncmp(message, parameter, numel(parameter)) && message(end) == '.';
    for k = 1:numel(parts)
      ok = ok && ~isempty(strfind(message, parts{k}));
    end
    if ~ok
      printf('%s: "%s"\n', what, message);
    end
    results(end+1) = result(['mistake: ' what ': names ' parameter], ok);
  end

  % A hop of 1800 meant as seconds: frames of the whole day, 13 GB, which the host cannot
  % give under the memory limit that companions_memory.sh sets; the message says why.
  % (Without the limit the call is left out.)
  if ~isempty(getenv('COMPANIONS_MEMORY_LIMITED'))
    message = '';
    try
      brastelFrames(day, 360000, 1800, ones(360000, 1));
    catch err
      message = err.message;
    end
    results(end+1) = result('mistake: a hop meant as seconds, 13 GB of frames: names hopSize', ...
        ~isempty(strfind(message, '4601 frames of 360000 samples (hopSize 1800) need 13.3 GB')) && ...
        ~isempty(strfind(message, 'round(seconds * fs)')));
  end

  % The frames: brastelMEX's bits, for a row or a column, any numeric class, and the count
  % that fits.
  rand('seed', 37);
  same = true;
  for trial = 1:200
    n = 1 + floor(rand() * 300);
    blockSize = 1 + floor(rand() * n);
    hopSize = 1 + floor(rand() * 40);
    signal = randn(n, 1);
    win = randn(blockSize, 1);
    nFrames = floor((n - blockSize) / hopSize) + 1;
    [frames, count] = brastelFrames(signal', blockSize, hopSize, win');
    same = same && count == nFrames && samebits(frames, brastelMEX(signal, blockSize, hopSize, win, nFrames)) ...
           && samebits(frames, brastelFrames(signal, blockSize, hopSize, win));
  end
  results(end+1) = result('brastelFrames: brastelMEX''s bits, as many frames as fit, 200 random calls', same);
  counts = int32(round(1000 * x));
  results(end+1) = result('brastelFrames: int32 data and single sizes as double', ...
      samebits(brastelFrames(counts, single(400), int16(160), single(w)), ...
               brastelMEX(double(counts), 400, 160, double(single(w)), 98)));

  % The count: the largest n with (n - 1) * hopSize + blockSize <= nSamples, counted here in
  % 64-bit integers, at sizes where floor((N - B) / H) + 1 in single or near 2^53 errs.
  sizes = [2^31 - 1, 2^31 - 1, 1; 2^31 + 5, 2^31 - 1, 3; 2^31 - 1, 1, 2^31 - 1; 2^31 - 1, 2, 2^31 - 2
           2^53 - 1, 2^31 - 1, 3; 2^53, 7, 2^31 - 1; 2^40 + 1, 2^31 - 1, 2^31 - 2; 1e15, 999, 7
           16777217, 3, 16777214; 8640000, 360000, 180000; 2^31, 2^31 - 1, 2^31 - 1];
  exact = true;
  for i = 1:rows(sizes)
    [N, B, H] = deal(sizes(i, 1), sizes(i, 2), sizes(i, 3));
    n = brastelFrameCount(N, B, H);
    fits = idivide(int64(N) - int64(B), int64(H), 'floor') + 1;
    exact = exact && n == double(fits) && (int64(n) - 1) * int64(H) + int64(B) <= int64(N) && ...
            int64(n) * int64(H) + int64(B) > int64(N);
  end
  results(end+1) = result('brastelFrameCount: the largest count that fits, near 2^31 and 2^53', exact);
  % single arguments: 16777216 - 401 frames of 1 at a hop of 1 (2^24, where single spacing is 2)
  results(end+1) = result('brastelFrameCount: single arguments, exactly', ...
      brastelFrameCount(single(16777216), single(401), single(1)) == 16776816 && ...
      brastelFrameCount(single(8640000), single(360000), single(180000)) == 47 && ...
      brastelFrameCount(int32(2147483647), int32(2147483646), int8(1)) == 2);

  % NaN in the frames: at the gap's samples alone, under a zero of the window too; the
  % variances of quenlatMEX over the frames are NaN exactly for the frames that held a gap.
  record = sin((1:20000)' / 50);
  gap = [5003:5010, 12001];
  record(gap) = NaN;
  taper = ones(1000, 1);
  taper([1:10, 991:1000]) = 0;
  frames = brastelFrames(record, 1000, 500, taper);
  starts = (0:size(frames, 2) - 1) * 500;
  held = false(1, size(frames, 2));
  where = false(size(frames));
  for g = gap
    k = find(starts < g & starts + 1000 >= g);
    held(k) = true;
    where(sub2ind(size(frames), g - starts(k), k)) = true;
  end
  [~, s] = quenlatMEX(frames);
  last = gap(end) - starts(starts < gap(end) & starts + 1000 >= gap(end));
  results(end+1) = result('brastelFrames: NaN at the gaps'' samples alone; any(isnan(scale)) flags their frames', ...
      isequal(isnan(frames), where) && isequal(any(isnan(s)), held) && any(taper(last) == 0));

  % quenlatOmitNaN: the two calls on each channel's kept samples, bit for bit, in every
  % mode; on a channel without NaN, the two calls on the whole channel; N-D and integer data.
  data = [randn(500, 2) * 3 + 1e6, randn(500, 1), 7 * ones(500, 1), NaN(500, 1)];
  data([3 70 71 72 400], 1) = NaN;
  data(499, 3) = NaN;
  for mode = 0:3
    [out, scale] = quenlatOmitNaN(data, mode);
    ok = true;
    for j = 1:columns(data)
      kept = ~isnan(data(:, j));
      [o, s] = recipe(data(kept, j), mode);
      ok = ok && samebits(out(kept, j), o) && samebits(scale(:, j), s) && all(isnan(out(~kept, j)));
    end
    [o, s] = recipe(data(:, [2 4]), mode);
    ok = ok && samebits(out(:, [2 4]), o) && samebits(scale(:, [2 4]), s);
    results(end+1) = result(sprintf('quenlatOmitNaN mode %d: the two calls on the kept samples', mode), ok);
  end
  [out, scale] = quenlatOmitNaN(data);
  results(end+1) = result('quenlatOmitNaN: the default is mode 3, a channel all NaN has NaN statistics', ...
      samebits(out, quenlatOmitNaN(data, 3)) && all(isnan(scale(:, 5))) && all(isnan(out(:, 5))));
  cube = reshape(data(:, 1:4), 500, 2, 2);
  [out, scale] = quenlatOmitNaN(cube);
  [o, s] = quenlatOmitNaN(data(:, 1:4));
  results(end+1) = result('quenlatOmitNaN: N-D data folded into channels, as quenlatMEX', ...
      samebits(out, o) && samebits(scale, s) && isequal(size(out), [500 4]));
  counts = int32(round(data(:, 1:2)));
  counts(isnan(data(:, 1:2))) = 0;
  [out, scale] = quenlatOmitNaN(counts);
  [o, s] = recipe(double(counts), 3);
  results(end+1) = result('quenlatOmitNaN: int32 data as double', samebits(out, o) && samebits(scale, s));

  % The variance on the trials' offset data: as var(x, 1) errs, or less, against the exact
  % variance, with gaps.
  randn('seed', 37);
  sets = {
    'unix timestamps', 1.7e9 + (0:99999)' / 100 + 1e-3 * randn(100000, 1)
    'int32 counts, offset 1e6', double(int32(1e6 + 700 * randn(200000, 1)))
    'int32 counts, offset 2473', double(int32(2473 + 708 * randn(200000, 1)))
    'int16 counts', double(int16(15800 + 1000 * randn(200000, 1)))
  };
  for i = 1:rows(sets)
    [what, v] = sets{i, :};
    v(1000:1999) = NaN;
    kept = v(~isnan(v));
    truth = exact_variance(kept);
    [~, scale] = quenlatOmitNaN(v);
    ours = abs(scale(2) - truth) / truth;
    theirs = abs(var(kept, 1) - truth) / truth;
    if ours > theirs
      printf('%s: quenlatOmitNaN erred %.3g, var(x, 1) %.3g\n', what, ours, theirs);
    end
    results(end+1) = result(['quenlatOmitNaN: the variance errs as var(x, 1) or less: ' what], ours <= theirs);
  end
end

% quenlatMEX's two calls for the mode, the recipe quenlatOmitNaN's help states.
function [out, scale] = recipe(x, mode)
  if mode < 2
    [out, scale] = quenlatMEX(x, mode);
    return;
  end
  [c, mu] = quenlatMEX(x, 1);
  [z, v] = quenlatMEX(c, 2);
  if mode == 3
    out = z;
    scale = [mu; v];
  else
    out = x ./ sqrt(v);
    scale = v;
  end
end
