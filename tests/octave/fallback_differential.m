% SPDX-License-Identifier: BSD-3-Clause
function fallback_differential(n, dist, folder)
% The M versions in the help files against the compiled functions, call for call, in one
% session: n random argument lists for each function (any count of inputs and outputs,
% every mode, empty and N-d shapes, extreme values, NaN payloads, parameters of every class)
% go to the compiled function (dist/NAME.mex), to its M version as Octave runs it, and to
% the same M version with all that MATLAB runs instead (the sums in an explicit loop, errors
% without the function's name in front, which only Octave puts there; copies written to
% FOLDER). What they print, the error they end with and every bit of every output must be
% identical;
% a NaN output counts as any NaN only where two different NaN payloads meet in one
% operation (which of them survives is left open). A scalar parameter that is no number
% (text, a cell, a struct, a function handle, an object, an empty array) ends both with the
% function's own message. Where the compiled function leaves outputs unset that a list of
% cell elements asks for, the host reports it for the M version alone; those cases are
% counted by kind.
% First, Octave's sum is shown to add in row order in one accumulator, which the M version
% relies on. Prints a closing "N passed, N failed" line and exits non-zero on a failure, or
% when the compiled function accepts none of the calls (no result would then be compared).
  addpath(dist);
  fallback_copy(fullfile(dist, 'quenlatMEX.m'), folder, 'quenlatM', 'octave');
  fallback_copy(fullfile(dist, 'quenlatMEX.m'), folder, 'quenlatMatlab', 'matlab');
  fallback_copy(fullfile(dist, 'brastelMEX.m'), folder, 'brastelM', 'octave');
  fallback_copy(fullfile(dist, 'brastelMEX.m'), folder, 'brastelMatlab', 'matlab');
  addpath(folder);
  warning('off', 'quenlatbrastel:mFallback');
  rand('seed', 16); randn('seed', 16);

  failed = sum_order();
  total = 1;
  hostErrors = struct();
  relaxed = 0;
  accepted = 0;
  subjects = {'quenlatMEX', @quenlatMEX, {@quenlatM, @quenlatMatlab}, @quenlat_args
              'brastelMEX', @brastelMEX, {@brastelM, @brastelMatlab}, @brastel_args};
  for k = 1:2 * n
    row = mod(k, 2) + 1;
    [name, compiled, versions, generate] = subjects{row, :};
    [args, nout] = generate();
    [p0, m0, o0] = capture(@() compiled(args{:}), nout);
    accepted = accepted + isempty(m0);
    for v = 1:numel(versions)
      total = total + 1;
      [p1, m1, o1] = capture(@() versions{v}(args{:}), nout);
      if v == 2 && ~isempty(m1) && isempty(strfind(m1, 'undefined in return list'))
        m1 = [name ': ' m1];  % as Octave would show MATLAB's message
      end
      [ok, why, nanOnly] = same_call(name, args, p0, m0, o0, p1, m1, o1);
      relaxed = relaxed + nanOnly;
      if ok && ~strcmp(m0, m1)
        kind = ['k' regexprep([m0 m1], '[^a-z]+', '_')];
        kind = kind(1:min(end, 60));
        if ~isfield(hostErrors, kind)
          hostErrors.(kind) = {0, m0, m1};
        end
        hostErrors.(kind){1} = hostErrors.(kind){1} + 1;
      end
      if ~ok
        failed = failed + 1;
        printf('FAIL %s against %s with %d outputs: %s\n', func2str(versions{v}), name, nout, why);
        disp(args);
      end
    end
  end
  printf('%d argument lists for each function, %d accepted by the compiled function; ', n, accepted);
  printf('%d calls of the M versions; %d outputs compared with NaN as any NaN\n', total - 1, relaxed);
  if accepted == 0
    failed = failed + 1;
    printf('FAIL no call was accepted, so no result was compared: is %s the function under test?\n', ...
           which('quenlatMEX'));
  end
  printf('errors raised by the host (the M version in words of its own):\n');
  for kind = fieldnames(hostErrors)'
    e = hostErrors.(kind{1});
    printf('  %4d x compiled "%s", M version "%s"\n', e{1}, e{2}, e{3});
  end
  printf('octave: %d passed, %d failed\n', total - failed, failed);
  exit(failed ~= 0);
end

% Octave's sum along the first dimension adds each column from 0 in row order in one
% accumulator: 2^53 + 1 rounds back to 2^53, so ones after a 2^53 vanish one by one, while
% any other order (pairs, blocks, several accumulators, threads) adds some of them first
% and keeps them. Ones before the 2^53 all count. Columns of up to a million rows.
function failed = sum_order()
  failed = 0;
  for rows = [2 3 7 100 1000 4097 65537 1000001]
    ones_ = ones(rows - 1, 1);
    x = [[2^53; ones_], [ones_; 2^53], [-2^53; ones_]];
    s = sum(x, 1);
    expected = [2^53, (rows - 1) + 2^53, -2^53 + (rows - 1)];
    if ~isequal(s, expected)
      failed = 1;
      printf('FAIL Octave''s sum of %d rows is not the sum in row order: %s\n', rows, mat2str(s));
    end
  end
  % A signed zero: the accumulator starts at +0, so -0 alone sums to +0.
  if typecast(sum(-0, 1), 'uint64') ~= 0
    failed = 1;
    printf('FAIL Octave''s sum of -0 is not +0\n');
  end
end

% Whether the M version's call matches the compiled one's; why not; how many outputs were
% compared with NaN as any NaN somewhere.
function [ok, why, nanOnly] = same_call(name, args, p0, m0, o0, p1, m1, o1)
  ok = false;
  nanOnly = 0;
  why = '';
  if ~strcmp(p0, p1)
    why = sprintf('printed %d characters, not %d', numel(p1), numel(p0));
    return;
  end
  % Output slots left unset (the usage text alone, with outputs requested): the host hands
  % a compiled function's unset slots to a list of cell elements as undefined values, and
  % reports an M function's in its own words.
  if isempty(m0) && ~isempty(p0) && ~isempty(o0) && ~isempty(strfind(m1, 'undefined in return list'))
    ok = true;
    return;
  end
  own = strncmp(m0, [name ': '], numel(name) + 2);
  if isempty(m0) ~= isempty(m1) || (own && ~strcmp(m0, m1))
    why = sprintf('error "%s", not "%s"', m1, m0);
    return;
  end
  if ~isempty(m0) && ~own && ~strcmp(m0, m1)
    why = sprintf('host error "%s" answered with "%s"', m0, m1);
    return;
  end
  if numel(o0) ~= numel(o1)
    why = 'another count of outputs';
    return;
  end
  for s = 1:numel(o0)
    meet = payloads_meet(name, args, s, size(o0{s}));
    if ~same_bits(o1{s}, o0{s}, meet)
      why = sprintf('output %d differs', s);
      return;
    end
    nanOnly = nanOnly + any(meet(:));
  end
  ok = true;
end

% Same class, shape and bits; where meet holds, any NaN matches any NaN.
function ok = same_bits(a, b, meet)
  ok = strcmp(class(a), class(b)) && isequal(size(a), size(b)) && isreal(a) == isreal(b);
  if ~ok || ~isa(a, 'double')
    ok = ok && isequal(a, b);
    return;
  end
  a = a(:); b = b(:); meet = meet(:);
  loose = meet & isnan(a) & isnan(b);
  ok = isequal(typecast(a(~loose), 'uint64'), typecast(b(~loose), 'uint64')) && ...
       isequal(isnan(a(meet)), isnan(b(meet)));
end

% The elements of output slot s where two different NaN payloads can meet: in a channel of
% quenlatMEX (modes 1 to 3) that holds two input payloads, or one and the NaN that Inf - Inf
% makes in its running sum before the first input NaN; in a frame sample of brastelMEX
% whose signal sample and window value are NaNs of different payloads. A payload is a
% NaN's bits once quieted.
function meet = payloads_meet(name, args, s, shape)
  meet = false(shape);
  if any(shape == 0)
    return;
  end
  if strcmp(name, 'quenlatMEX')
    x = args{1};
    mode = 3;
    if numel(args) == 2
      mode = fix(scalar(args{2}));
    end
    if mode < 1 || mode > 3 || ~isa(x, 'double')
      return;
    end
    x = reshape(x, size(x, 1), []);
    for j = find(any(isnan(x), 1))
      payloads = [];
      generated = false;
      total = 0;
      for i = 1:size(x, 1)
        if isnan(x(i, j))
          payloads = unique([payloads, bitor(typecast(x(i, j), 'uint64'), uint64(2^51))]);
        elseif isempty(payloads)
          total = total + x(i, j);
          generated = generated || isnan(total);
        end
      end
      if numel(payloads) >= 2 || (numel(payloads) == 1 && generated)
        meet(:, j) = true;
      end
    end
  else
    x = args{1}(:);
    w = args{4}(:);
    hop = fix(scalar(args{3}));
    a = x(bsxfun(@plus, (1:shape(1))', (0:shape(2) - 1) * hop));
    b = repmat(w(1:shape(1)), 1, shape(2));
    quiet = @(v) bitor(typecast(v(:), 'uint64'), uint64(2^51));
    meet(:) = isnan(a(:)) & isnan(b(:)) & quiet(a) ~= quiet(b);
  end
end

% The value the host reads from an accepted scalar parameter.
function v = scalar(a)
  if issparse(a)
    v = nonzeros(a);
    if isempty(v)
      v = 0;
    end
    v = double(real(v(1)));
  else
    v = double(real(a(1)));
  end
end

% Doubles of one kind, with some special values: Octave's NaN and NA, NaNs of other payloads
% (a signalling one, a negative one), infinities, signed zeros, subnormals, the largest.
function x = data(rows, cols)
  switch randi(8)
    case 1, x = randn(rows, cols);
    case 2, x = randn(rows, cols) * pick({1e150, 1e155, 1e-155, 1e-300, 1e300});
    case 3, x = 1e6 + randn(rows, cols) * 0.01;
    case 4, x = repmat(pick({0.1, 1, -0, 3}), rows, cols);
    case 5, x = randi([-9 9], rows, cols);
    case 6, x = rand(rows, cols) .* 10 .^ randi([-30 30], rows, cols);
    otherwise, x = randn(rows, cols) * 100 + randn() * 1e4;
  end
  if rand < 0.15 && ~isempty(x)
    % Two NaNs of different payloads in one column.
    j = randi(cols);
    x(randi(rows), j) = NA;
    x(randi(rows), j) = pick({NaN, typecast(uint32([1 2146697216]), 'double')});
  end
  if rand < 0.5 && ~isempty(x)
    specials = {NaN, NA, -NaN, typecast(uint32([1 2146697216]), 'double'), ...
                typecast(uint32([291 4293918720]), 'double'), Inf, -Inf, -0, 5e-324, ...
                realmax, -realmax, 1e200};
    for t = 1:randi([1 4])
      x(randi(numel(x))) = pick(specials);
    end
  end
end

% A scalar parameter: small counts, fractions, values that convert to -2147483648, and
% parameters of other classes and shapes. No positive value beyond 60 below 2^31: with a
% hop of 0 it would be a legitimate and huge frame count.
function v = parameter()
  if rand < 0.85
    v = pick({0, 1, 2, 3, randi([-5 60]), randi([0 60]) + rand, -0.5, -0.99, 2.999, 3.99, 4.7, ...
              -1, -1e9, NaN, NA, Inf, -Inf, 1e300, 2^31, 2^31 - 1 + 0.5, -2^31, -2^31 - 1, ...
              -2^31 - 0.5, 3e10});
  else
    v = pick({int8(2), uint16(3), int64(2^62), single(2.9), single(NaN), true, false, 'a', ...
              [2 3], [1; 50], complex(2, 5), sparse([0 3]), sparse(zeros(2)), ...
              sparse(true), [], zeros(1, 0), '', {1}, struct('a', 1), @sin, containers.Map()});
  end
end

% Any kind of array, small.
function a = anything(rows, cols)
  a = any_class(data(rows, cols));
end

function [args, nout] = quenlat_args()
  shape = [pick({0, 1, 2, 3, 5, 17, 64, 200}), pick({0, 1, 1, 2, 3, 4, 9})];
  switch randi(10)
    case 1, x = anything(shape(1), shape(2));
    case 2, r = pick({0, 1, 2, 3});
            dims = pick({[2 3], [0 2], [3 1], [1 1 2]});
            x = reshape(data(r, prod(dims)), [r dims]);
    case 3, x = pick({zeros(0, 2^31), zeros(2^31, 0), zeros(0, 2^32), zeros(2^32 + 1, 0)});
    otherwise, x = data(shape(1), shape(2));
  end
  args = {x};
  if rand < 0.75
    args{end+1} = parameter();
  end
  if rand < 0.05
    args{end+1} = 1;
  end
  if rand < 0.03
    args = {};
  end
  nout = randi([0 3]);
end

function [args, nout] = brastel_args()
  samples = pick({0, 1, 2, 3, 7, 50, 200, 1000});
  x = data(samples, 1);
  switch randi(12)
    case 1, x = anything(samples, pick({0, 1, 2}));
    case 2, x = x';
    case 3, x = pick({zeros(0, 2^31), zeros(0, 2^32), zeros(0, 2^32 + 1), zeros(3, 1, 2), ...
                      reshape(x, 1, 1, []), zeros(0, 0)});
  end
  if rand < 0.6
    % Frames that fit, with parameters that truncate to them.
    blockSize = randi([0, max(numel(x), 1)]);
    hop = randi([0, 2 * blockSize + 1]);
    nFrames = 1;
    if hop > 0
      nFrames = floor(max(numel(x) - blockSize, 0) / hop) + 1;
    elseif rand < 0.5
      nFrames = randi([0 5]);
    end
    args = {x, blockSize + 0.9 * rand, hop + 0.9 * rand, [], nFrames};
  else
    args = {x, parameter(), pick({parameter(), 2^31 - 1, 1e9, -2^31}), [], parameter()};
  end
  b = min(max(fix(scalar_or(args{2}, 0)), 0), 1100);
  switch randi(8)
    case 1, window = anything(pick({0, 1, b, b + 3}), 1);
    case 2, window = data(max(b - 1, 0), 1);
    case 3, window = data(2, ceil((b + 1) / 2));
    otherwise, window = data(b + randi([0 2]), 1);
  end
  args{4} = window;
  if rand < 0.1
    args = args(1:randi([0 4]));
  elseif rand < 0.05
    args{end+1} = anything(2, 2);
  end
  nout = pick({0, 1, 1, 1, 2});
end

% scalar(a) where the host reads a number from a, else fallback.
function v = scalar_or(a, fallback)
  v = fallback;
  if (isnumeric(a) || islogical(a) || ischar(a)) && ~isempty(a)
    v = scalar(a);
  end
end
