% SPDX-License-Identifier: BSD-3-Clause
function oct_differential(dist, folder)
% The .oct against the .mex of each function, call for call, in one session: the .oct from
% dist/ (where Octave takes it first), the .mex copied into FOLDER under another name
% (NAME_mex.mex; Octave puts that name in front of its messages, which are compared with
% it put back). Every class and shape of any_class.m, with special values, goes into every
% argument of both functions, beside valid other arguments, with every count of outputs;
% then ranges, diagonal and permutation matrices and scalar parameters of every other kind
% the host reads a number from, argument counts from none to six, and outputs too large to
% create. What each call prints, the error it ends with, the
% warning it leaves and every output (class, shape, bits) must be identical. Prints a
% closing "N passed, N failed" line and exits non-zero on a failure.
  addpath(dist);
  expect_loaded('.oct');
  if exist(folder, 'dir')
    confirm_recursive_rmdir(false, 'local');
    rmdir(folder, 's');
  end
  mkdir(folder);
  for fn = {'quenlatMEX', 'brastelMEX'}
    copyfile(fullfile(dist, [fn{1} '.mex']), fullfile(folder, [fn{1} '_mex.mex']));
  end
  addpath(folder);
  rand('seed', 33); randn('seed', 33);

  shapes = {[0 0], [0 3], [5 0], [1 1], [1 7], [7 1], [6 3], [2 3 2], [40 1]};
  lists = {};
  for kind = 1:13
    for s = 1:numel(shapes)
      a = any_class(data(shapes{s}), kind);
      w = data([8 1]);
      % quenlatMEX: as the input, in every mode; as normFlag.
      for mode = {{}, {0}, {1}, {2}, {3}}
        lists(end+1, :) = {'quenlatMEX', [{a}, mode{1}]};
      end
      lists(end+1, :) = {'quenlatMEX', {data([5 2]), a}};
      % brastelMEX: as the signal, each scalar parameter, the window, a sixth argument.
      lists(end+1, :) = {'brastelMEX', {a, 2, 1, w, 2}};
      lists(end+1, :) = {'brastelMEX', {a, 1, 1, w, numel(a)}};
      lists(end+1, :) = {'brastelMEX', {data([30 1]), a, 3, w, 2}};
      lists(end+1, :) = {'brastelMEX', {data([30 1]), 4, a, w, 2}};
      lists(end+1, :) = {'brastelMEX', {data([30 1]), 4, 3, w, a}};
      lists(end+1, :) = {'brastelMEX', {data([30 1]), 4, 3, a, 2}};
      lists(end+1, :) = {'brastelMEX', {data([30 1]), 4, 3, w, 2, a}};
    end
  end
  % Arrays that hold no plain data of their own (a range, a diagonal matrix, a permutation
  % matrix), and scalar parameters of every other kind the host reads a number from.
  for a = {1:6, 0:0.5:2, eye(3), eye(3)(:, [2 3 1]), single(1:3), int64(2^62), uint16(3), ...
           single(NaN), NA, complex(2, 5), complex(NaN, 1), sparse(true), sparse([0 3]), ...
           sparse(zeros(2)), sparse([0 2i]), sparse([false true]), [2 3], true, false, ...
           int8(-128), 2^31, -2^31 - 1, 3.99, -0.5, -0}
    lists(end+1, :) = {'quenlatMEX', {a{1}}};
    lists(end+1, :) = {'quenlatMEX', {data([5 2]), a{1}}};
    lists(end+1, :) = {'brastelMEX', {data([30 1]), a{1}, 1, 1:8, 2}};
    lists(end+1, :) = {'brastelMEX', {data([30 1]), 2, a{1}, eye(3), 2}};
    lists(end+1, :) = {'brastelMEX', {data([30 1]), 3, 2, a{1}, 1}};
    lists(end+1, :) = {'brastelMEX', {data([30 1]), 2, 3, data([4 1]), a{1}}};
  end
  % Argument counts, and sizes a call refuses.
  for n = 0:6
    lists(end+1, :) = {'quenlatMEX', num2cell(1:n)};
    lists(end+1, :) = {'brastelMEX', [{data([9 1])}, num2cell(ones(1, max(n - 1, 0)))]};
  end
  lists(end+1, :) = {'quenlatMEX', {zeros(0, 2^31)}};
  lists(end+1, :) = {'brastelMEX', {data([9 1]), 9, 0, data([9 1]), 2^31 - 1}};
  lists(end+1, :) = {'brastelMEX', {data([9 1]), 2, 1, data([2 1]), NaN}};

  calls = 0;
  failed = 0;
  for i = 1:size(lists, 1)
    [name, args] = lists{i, :};
    for nout = 0:3
      calls = calls + 1;
      [p0, m0, w0, o0] = call(str2func(name), args, nout);
      [p1, m1, w1, o1] = call(str2func([name '_mex']), args, nout);
      m1 = strrep(m1, [name '_mex: '], [name ': ']);
      why = '';
      if ~strcmp(p0, p1)
        why = sprintf('printed %d characters, not %d', numel(p0), numel(p1));
      elseif ~strcmp(m0, m1)
        why = sprintf('error "%s", not "%s"', m0, m1);
      elseif ~strcmp(w0, w1)
        why = sprintf('warning "%s", not "%s"', w0, w1);
      elseif ~isequal(o0, o1)
        why = 'outputs differ';
      end
      if ~isempty(why)
        failed = failed + 1;
        printf('FAIL %s with %d outputs: %s\n', name, nout, why);
        disp(args);
      end
    end
  end
  printf('%d calls of each build compared, .oct %s against .mex %s\n', calls, ...
         which('quenlatMEX'), which('quenlatMEX_mex'));
  printf('octave: %d passed, %d failed\n', calls - failed, failed);
  exit(failed ~= 0);
end

% What a call printed, its error, its warning and its outputs, each described by class,
% shape and bits (an output slot the call left unset as 'undefined').
function [printed, message, warned, outs] = call(fn, args, nout)
  lastwarn('');
  [printed, message, values] = capture(@() fn(args{:}), nout);
  warned = lastwarn();
  outs = cell(size(values));
  for k = 1:numel(values)
    try
      v = values{k};
      outs{k} = {class(v), size(v), isreal(v), issparse(v), bits(v)};
    catch
      outs{k} = 'undefined';
    end
  end
end

function b = bits(v)
  if isa(v, 'double') && ~issparse(v)
    b = typecast(real(v(:)), 'uint64');
  else
    b = v;
  end
end

% Doubles of a shape, with signed zeros, NaNs of two payloads, infinities and NA.
function x = data(shape)
  x = randn(shape) * 10 .^ randi([-3 3]);
  specials = [-0, NaN, NA, Inf, -Inf, 5e-324];
  if numel(x) >= 4 && rand < 0.5
    x(randi(numel(x), 1, 2)) = specials(randi(numel(specials), 1, 2));
  end
end
