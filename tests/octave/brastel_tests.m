% SPDX-License-Identifier: BSD-3-Clause
function results = brastel_tests()
% brastelMEX as Octave calls it. Octave prefixes an error raised by a MEX function with
% the function's name.
  usage = [10 ...
           ' brastel   Frame input signal and apply analysis window. ' 10 ...
           10 ...
           ' USAGE ' 10 ...
           ' frames = brastel(input,blockSize,hopSize,window,nFrames)' 10 ...
           10 ...
           ' INPUT ARGUMENTS' 10 ...
           '         input : mono input signal [nSamples x 1]' 10 ...
           '     blockSize : block size in samples' 10 ...
           '       hopSize : step size in samples ' 10 ...
           '        window : analysis window of dimension [blockSize x 1]' 10 ...
           '       nFrames : Number of frames ' 10 ...
           10 ...
           ' OUTPUT ARGUMENTS' 10 ...
           '        frames : framed signal [blockSize x nFrames] ' 10 ...
           10 ...
           ' Signal framing of the signal toolbox, written by its developers.' 10 ...
           ' Builds for 32/64-bit Windows, 32/64-bit Linux and 64-bit macOS (Intel and Apple silicon) agree bit for bit.' 10 ...
           ' See README.md in the toolbox sources for building and testing.' 10 ...
           10];
  typemsg = 'brastelMEX: brastel.dll requires a real input vector.';
  x = (1:7)';
  w = [0.5; 1; 2];
  worked = [0.5 1.5 2.5; 2 4 6; 6 10 14];
  results = struct('name', {}, 'ok', {});

  % The guard: the usage text and a normal return.
  guard = {'no inputs',          @() brastelMEX()
           'four inputs',        @() brastelMEX(x, 3, 2, w)
           'row vector',         @() brastelMEX(x', 3, 2, w, 3)
           'two columns',        @() brastelMEX([x x], 3, 2, w, 3)
           'two-column char',    @() brastelMEX(['ab'; 'cd'], 1, 1, w, 1)};
  for i = 1:rows(guard)
    [p, m] = capture(guard{i, 2}, 0);
    results(end+1) = result(guard{i, 1}, strcmp(p, usage) && isempty(m));
  end
  [p, m] = capture(@() brastelMEX(x, 3, 2, w, 3), 2);
  results(end+1) = result('two outputs', strcmp(p, usage) && isempty(strfind(m, 'brastel.dll')));

  % The type test.
  bad = {'char', ('abcdefg').'; 'logical', x > 2; 'int32', int32(x); 'single', single(x);
         'complex', x + 1i; 'sparse', sparse(x)};
  for i = 1:rows(bad)
    [p, m] = capture(@() brastelMEX(bad{i, 2}, 3, 2, w, 3), 1);
    results(end+1) = result([bad{i, 1} ' signal refused'], isempty(p) && strcmp(m, typemsg));
  end

  % Framing, by the bits: the arguments, the frames.
  framing = {'worked example',       {x, 3, 2, w, 3},          worked
             'sixth input ignored',  {x, 3, 2, w, 3, 'extra'}, worked
             'truncated parameters', {(1:5)', 4.7, -0.5, [1; 10; 100; 1000], 2.999}, ...
                                                                repmat([1; 20; 300; 4000], 1, 2)
             'hop 0',                {x, 3, 0, w, 3},          repmat([0.5; 2; 6], 1, 3)
             'gaps',                 {(1:8)', 2, 3, [1; 1], 3}, [1 4 7; 2 5 8]
             'NaN and Inf',          {[1; Inf; 3; 4], 2, 2, [NaN; 0], 2}, [NaN NaN; NaN 0]
             'one sample',           {3, 1, 1, -2, 1},         -6
             'block 0: 0x3',         {x, 0, 1, [], 3},         zeros(0, 3)
             '0 frames: 3x0',        {zeros(0, 1), 3, -7, [], 0}, zeros(3, 0)};
  for i = 1:rows(framing)
    results(end+1) = result(framing{i, 1}, samebits(brastelMEX(framing{i, 2}{:}), framing{i, 3}));
  end
  [p, m] = capture(@() brastelMEX(x, 3, 2, w, 3), 0);
  results(end+1) = result('no outputs requested', isempty(p) && isempty(m));

  % Arrays with no numeric data: Octave ends the whole session when a MEX function asks a
  % function handle or an object for its data, so the window is only asked when it is real
  % double data; where nothing is computed it is not needed at all.
  opaque = {'function handle', @sin; 'object', containers.Map(); 'cell', {1; 2; 3}};
  for i = 1:rows(opaque)
    o = opaque{i, 2};
    results(end+1) = result(['block 0, ' opaque{i, 1} ' window'], ...
                            samebits(brastelMEX(x, 0, 1, o, 3), zeros(0, 3)));
    [p, m] = capture(@() brastelMEX(x, 3, 2, o, 3), 1);
    results(end+1) = result([opaque{i, 1} ' window refused'], ...
                            isempty(p) && ~isempty(strfind(m, 'brastelMEX requires window')));
    [p, m] = capture(@() brastelMEX(o, 3, 2, w, 3), 1);
    results(end+1) = result([opaque{i, 1} ' signal refused'], isempty(p) && strcmp(m, typemsg));
  end

  % Calls that would read outside the signal or the window, or ask for a negative size.
  short = {'signal short',  @() brastelMEX((1:6)', 3, 2, w, 3), 'input holds fewer'
           'negative hop',  @() brastelMEX(x, 3, -1, w, 2),     'hopSize'
           'window short',  @() brastelMEX(x, 3, 2, [1; 2], 3), 'window'
           'int32 window',  @() brastelMEX(x, 3, 2, int32(w), 3), 'window'
           % negative sizes, refused before the host is asked for a matrix
           'block -1, NaN frames',  @() brastelMEX(x, -1, 1, w, NaN),  'blockSize and nFrames'
           'block -1e9, -1 frames', @() brastelMEX(x, -1e9, 1, w, -1), 'blockSize and nFrames'
           'block -1, 3e10 frames', @() brastelMEX(x, -1, 1, w, 3e10), 'blockSize and nFrames'
           'block 3, -Inf frames',  @() brastelMEX(x, 3, 1, w, -Inf),  'blockSize and nFrames'};
  for i = 1:rows(short)
    [p, m] = capture(short{i, 2}, 1);
    results(end+1) = result(short{i, 1}, isempty(p) && strncmp(m, 'brastelMEX: brastelMEX ', 23) && ...
                            ~isempty(strfind(m, short{i, 3})));
  end

  results = [results help_results('brastelMEX', usage, ...
                                   'nFrames = floor((numel(input) - blockSize) / hopSize) + 1')];
end
