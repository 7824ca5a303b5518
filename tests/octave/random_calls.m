% SPDX-License-Identifier: BSD-3-Clause
function random_calls(n)
% Calls quenlatMEX and brastelMEX, alternately and in one session, with n random argument
% lists each: any count of inputs and outputs, numeric, logical, char, cell, struct,
% function-handle and object arguments, complex and sparse ones, empty and odd shapes, and
% scalars that are NaN, infinite, huge, negative or fractional. Values are chosen so that every call the
% functions accept has a small output. The session must survive every call; every call
% must return or end with a one-line error, and a refused call must come back at once.
% Prints a closing "N passed, N failed" line and exits non-zero on a failure.
  rand('seed', 8); randn('seed', 8);
  fns = {@quenlatMEX, @brastelMEX};
  failed = 0; refused = 0; slowest = 0;
  for k = 1:2 * n
    f = mod(k, 2) + 1;
    if f == 1
      args = quenlat_args();
    else
      args = brastel_args();
    end
    nout = randi([0 3]);
    fn = fns{f};
    t = tic;
    [printed, message] = capture(@() fn(args{:}), nout);
    elapsed = toc(t);
    bad = '';
    if ~isempty(message)
      refused = refused + 1;
      slowest = max(slowest, elapsed);
      if any(message == "\n")
        bad = 'error message with a newline';
      elseif elapsed > 5
        bad = sprintf('refusal took %.1f s', elapsed);
      end
    end
    if ~isempty(bad)
      failed = failed + 1;
      printf('FAIL %s with %d outputs: %s\n', func2str(fn), nout, bad);
      disp(args);
    end
  end
  printf('%d random calls, %d refused, slowest refusal %.3f s\n', 2 * n, refused, slowest);
  if refused == 2 * n
    failed = failed + 1;
    printf('FAIL no call was accepted: is %s the function under test?\n', which('brastelMEX'));
  end
  printf('octave: %d passed, %d failed\n', 2 * n - failed, failed);
  exit(failed ~= 0);
end

% A scalar parameter: small counts, fractions, and values that convert to -2147483648.
% No positive value beyond 60 below 2^31: with a hop of 0 it would be a legitimate and
% huge frame count.
function v = parameter()
  v = pick({0, 1, 2, 3, randi([-5 60]), randi([1 60]), -0.5, 2.999, 4.7, -1, -1e9, NaN, ...
            Inf, -Inf, 1e300, -1e300, 2^31, 3e10, -2^31 - 1});
end

% A hop may be anything: a huge one only ever meets a signal too short for it.
function v = hop()
  v = pick({parameter(), 2^31 - 1, 1e9, -2^31});
end

% Any kind of array, small.
function a = anything(rows, cols)
  a = any_class(randn(rows, cols) * pick({1, 100, 1e300}));
end

function s = shape()
  s = [pick({0, 1, 2, 3, 7, 50, 200}), pick({0, 1, 1, 1, 2, 5})];
end

function args = quenlat_args()
  s = shape();
  args = {anything(s(1), s(2))};
  if rand < 0.7
    args{end+1} = pick({parameter(), anything(1, 2), [], 'a'});
  end
  while rand < 0.1
    args{end+1} = anything(1, 1);
  end
end

function args = brastel_args()
  s = shape();
  if rand < 0.7
    signal = randn(s(1), 1);
  else
    signal = anything(s(1), s(2));
  end
  args = {signal, parameter(), hop(), anything(pick({0, 1, 3, 60}), 1), parameter()};
  if rand < 0.2
    args = args(1:randi([0 4]));
  elseif rand < 0.1
    args{end+1} = anything(2, 2);
  end
end
