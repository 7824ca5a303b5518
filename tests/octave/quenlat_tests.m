% SPDX-License-Identifier: BSD-3-Clause
function results = quenlat_tests()
% quenlatMEX as Octave calls it. Octave prefixes an error raised by a MEX function with
% the function's name.
  usage = [' quenlatMEX   Perform channel-dependent normalization of input data.' 10 ...
           10 ...
           ' USAGE' 10 ...
           9 '[out,scale] = quenlatMEX(input,normFlag)' 10 ...
           10 ...
           ' INPUT ARGUMENTS' 10 ...
           9 '   input    : data matrix arranged as [nSamples x nChannels] ' 10 ...
           9 '   normFlag : flag specifying normalization method ' 10 ...
           9 '              0 - no normalization ' 10 ...
           9 '              1 - mean normalization ' 10 ...
           9 '              2 - variance normalization ' 10 ...
           9 '              3 - mean and variance normalization (default) ' 10 ...
           10 ...
           ' OUTPUT ARGUMENTS' 10 ...
           9 '        out : normalized data [nSamples x nChannels]' 10 ...
           9 '       norm : mean and/or variance normalization factors per ' 10 ...
           9 '              channel [1|2 x nChannels]' 10 ...
           10 ...
           ' Channel normalization of the signal toolbox, written by its developers.' 10 ...
           ' Builds for 32/64-bit Windows, 32/64-bit Linux and 64-bit macOS (Intel and Apple silicon) agree bit for bit.' 10 ...
           ' See README.md in the toolbox sources for building and testing.' 10 ...
           10];
  flagmsg = 'quenlatMEX: Invalid normalization flag. "normFlag" can be 0,1,2 or 3.';
  typemsg = 'quenlatMEX: quenlatMEX requires input to be a real, full matrix of class double.';
  x = [1; 2; 3; 4];
  mode2 = [0.8944271909999159; 1.7888543819998317; 2.6832815729997477; 3.5777087639996634];
  mode3 = [-1.3416407864998738; -0.4472135954999579; 0.4472135954999579; 1.3416407864998738];
  results = struct('name', {}, 'ok', {});

  % Argument counts: the usage text in full, then the message.
  counts = {'no inputs',           @() quenlatMEX(),        3, 'Not enough input arguments.'
            'three inputs',        @() quenlatMEX(x, 1, 1), 3, 'Too many input arguments.'
            'three outputs',       @() quenlatMEX(x),       3, 'Too many output arguments.'};
  for i = 1:rows(counts)
    [p, m] = capture(counts{i, 2}, counts{i, 3});
    results(end+1) = result(counts{i, 1}, strcmp(p, usage) && strcmp(m, ['quenlatMEX: ' counts{i, 4}]));
  end

  % Rejected modes: the message only.
  for flag = {4, -1, NaN, Inf, -Inf, 2^31}
    [p, m] = capture(@() quenlatMEX(x, flag{1}), 2);
    results(end+1) = result(sprintf('flag %g rejected', flag{1}), isempty(p) && strcmp(m, flagmsg));
  end

  % The modes by their bits, truncated flags included; the default is mode 3. The
  % arguments, out, scale.
  modes = {'mode 1',         {x, 1},    x - 2.5, 2.5
           'mode 2',         {x, 2},    mode2,   1.25
           'flag 2.9',       {x, 2.9},  mode2,   1.25
           'mode 3',         {x, 3},    mode3,   [2.5; 1.25]
           'flag 3.99',      {x, 3.99}, mode3,   [2.5; 1.25]
           'flag -0.5',      {x, -0.5}, x,       0
           'default mode 3', {x},       mode3,   [2.5; 1.25]
           'two channels',   {[1 1; 2 7; 3 1; 4 7]}, [mode3 [-1; 1; -1; 1]], [2.5 4; 1.25 9]
           'equal samples',  {[0.1; 0.1; 0.1]}, [NaN; NaN; NaN], ...
                                                [0.10000000000000002; -1.734723475976807e-18]};
  for i = 1:rows(modes)
    [out, scale] = quenlatMEX(modes{i, 2}{:});
    results(end+1) = result(modes{i, 1}, samebits(out, modes{i, 3}) && samebits(scale, modes{i, 4}));
  end
  [out, scale] = quenlatMEX([1; 2; 3], 3);
  results(end+1) = result('one-pass variance', samebits(scale, [2; 0.666666666666667]));

  % Mode 0 keeps every bit, NaN payloads included; scale is a row of zeros.
  odd = [-0 Inf; -Inf typecast(uint32([1 4294180864]), 'double'); 5e-324 7];
  [out, scale] = quenlatMEX(odd, 0);
  results(end+1) = result('mode 0 copies bits', samebits(out, odd) && samebits(scale, [0 0]));

  % Outputs requested.
  [p, m] = capture(@() quenlatMEX(x, 1), 0);
  results(end+1) = result('no outputs requested', isempty(p) && isempty(m));
  out = quenlatMEX(x, 1);
  results(end+1) = result('one output', samebits(out, x - 2.5));

  % Empty shapes.
  [out, scale] = quenlatMEX(zeros(0, 3), 1);
  results(end+1) = result('0x3 mode 1', samebits(out, zeros(0, 3)) && samebits(scale, NaN(1, 3)));
  [out, scale] = quenlatMEX(zeros(5, 0));
  results(end+1) = result('5x0 mode 3', samebits(out, zeros(5, 0)) && samebits(scale, zeros(2, 0)));
  % Without scale, 2147483647 empty channels cost nothing (no statistics are made for them).
  for flag = 0:3
    out = quenlatMEX(zeros(0, 2^31 - 1), flag);
    results(end+1) = result(sprintf('0x2147483647 mode %d, one output', flag), ...
                            samebits(out, zeros(0, 2^31 - 1)));
  end

  results = [results help_results('quenlatMEX', usage, 'population variances')];

  % Inputs that are not real, full double matrices.
  bad = {'int32', int32(x); 'single', single(x); 'char', 'abc'; 'logical', x > 2;
         'complex', x + 1i; 'sparse', sparse(x)};
  for i = 1:rows(bad)
    [p, m] = capture(@() quenlatMEX(bad{i, 2}, 1), 2);
    results(end+1) = result([bad{i, 1} ' refused'], isempty(p) && strcmp(m, typemsg));
  end
end
