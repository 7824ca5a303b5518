% SPDX-License-Identifier: BSD-3-Clause
function results = parallel_tests()
% Many calls at once on the host's own parallel engine: both functions (whichever are first
% on the path) through parcellfun of Octave's parallel package asked for 4 worker processes,
% over 72 inputs each of mixed shapes, modes and lengths. Every result must have the bits of
% the same call in a serial loop in this process. The functions go to parcellfun inside an
% anonymous function: Octave 7 with parallel 4.0.1 crashes as it exits after parcellfun was
% given a handle to any MEX function itself (a plain copying MEX does the same).
% parcellfun starts no more workers than this process may run on processors (nproc, which
% follows the processor affinity, as under taskset): 4, or fewer on a smaller machine.
  pkg load parallel
  rand('seed', 4); randn('seed', 4);
  results = struct('name', {}, 'ok', {});
  n = 72;
  workers = min(4, nproc());
  pids = parcellfun(4, @(k) getpid(), num2cell(1:n), 'VerboseLevel', 0);
  results(end+1) = result(sprintf('parcellfun runs %d worker processes (4, or one per processor)', workers), ...
                          numel(unique(pids)) == workers && ~any(pids == getpid()));

  % quenlatMEX: shapes from empty to 20000 x 8, every mode, both outputs.
  shapes = {[0 3], [5 0], [1 1], [1 8], [7 3], [100 1], [1000 4], [20000 8], [3 2 2]};
  X = cell(1, n); M = cell(1, n);
  for k = 1:n
    X{k} = randn(shapes{mod(k, numel(shapes)) + 1}) * 10 ^ randi([-3 3]) + randi([-2 2]);
    M{k} = mod(k, 4);
  end
  [out, scale] = parcellfun(4, @(x, m) quenlatMEX(x, m), X, M, 'UniformOutput', false, 'VerboseLevel', 0);
  ok = numel(out) == n && numel(scale) == n;
  for k = 1:n
    [o, s] = quenlatMEX(X{k}, M{k});
    ok = ok && samebits(out{k}, o) && samebits(scale{k}, s);
  end
  results(end+1) = result(sprintf('quenlatMEX, %d inputs on %d workers, as the serial loop', n, workers), ok);

  % brastelMEX: signals of up to 20000 samples, blocks of 1 to 1024, hops from 0.
  S = cell(1, n); B = S; H = S; W = S; F = S;
  for k = 1:n
    blockSize = pick({1, 3, 16, 64, 256, 1024});
    hopSize = pick({0, blockSize, ceil(blockSize / 2), 2 * blockSize, 1000});
    S{k} = randn(blockSize + randi([0 20000]), 1);
    nFrames = 1;
    if hopSize > 0
      nFrames = floor((numel(S{k}) - blockSize) / hopSize) + 1;
    end
    B{k} = blockSize; H{k} = hopSize; F{k} = nFrames;
    W{k} = 0.5 - 0.5 * cos(2 * pi * (0:blockSize - 1)' / blockSize);
  end
  frames = parcellfun(4, @(s, b, h, w, f) brastelMEX(s, b, h, w, f), S, B, H, W, F, 'UniformOutput', false, 'VerboseLevel', 0);
  ok = numel(frames) == n;
  for k = 1:n
    ok = ok && samebits(frames{k}, brastelMEX(S{k}, B{k}, H{k}, W{k}, F{k}));
  end
  results(end+1) = result(sprintf('brastelMEX, %d inputs on %d workers, as the serial loop', n, workers), ok);
end
