% SPDX-License-Identifier: BSD-3-Clause
% Must match the definition, src/definition/frame_definition.cpp, bit for bit.
% The M version of brastelMEX, for a host with no compiled file for it. It makes the
% compiled entry point's checks in the same order, raises the same errors, sets the same
% output slot and computes the same bits as frameSignal: frames(j, f) is one product,
% input(f*hopSize + j) * window(j).
%
% mexFunction(nlhs, prhs) takes the call as the compiled entry point gets it (the count of
% outputs requested, the inputs) and returns the output slots it sets, in order.
% Its messages, errorText(id), and its usage text, printUsage(), are written after it from
% the compiled function's message file and usage text.
function plhs = mexFunction(nlhs, prhs)
  fallbackWarning('brastelMEX', 'framing/brastelMEX.cpp framing/frame_signal.cpp');
  plhs = {};
  % In this order: the column count is asked only of a call with five inputs and at most
  % one output, and taken as a 32-bit count (as the compiled function on every build).
  if numel(prhs) < 5 || nlhs > 1 || int32Count(prhs{1}) > 1
    printUsage();
    return;
  end
  input = prhs{1};
  if ~isRealDouble(input)
    hostError('brastelMEX', errorText('notRealSignal'));
  end

  [blockSize, blockSizeRead] = scalarArgument(prhs{2}, 'brastelMEX', 'blockSizeNotNumber');
  [hopSize, hopSizeRead] = scalarArgument(prhs{3}, 'brastelMEX', 'hopSizeNotNumber');
  [nFrames, nFramesRead] = scalarArgument(prhs{5}, 'brastelMEX', 'nFramesNotNumber');
  window = prhs{4};

  if blockSize < 0
    hostError('brastelMEX', outOfRange(blockSizeRead, 'blockSizeNotFinite', ...
                                       'blockSizeNegative', 'blockSizeTooLarge'));
  end
  if nFrames < 0
    hostError('brastelMEX', outOfRange(nFramesRead, 'nFramesNotFinite', 'nFramesNegative', ...
                                       'nFramesTooLarge'));
  end
  if blockSize == 0 || nFrames == 0
    plhs = {zeros(blockSize, nFrames)};
    return;
  end
  if nFrames >= 2 && hopSize < 0
    hostError('brastelMEX', outOfRange(hopSizeRead, 'hopSizeNotFinite', 'negativeHop', ...
                                       'hopSizeTooLarge'));
  end
  % Exact as compared: a product or sum beyond 2^53 rounds to a value beyond 2^53 still,
  % far more samples than any array holds.
  needed = (nFrames - 1) * hopSize + blockSize;
  if needed > numel(input)
    exact = int64(nFrames - 1) * int64(hopSize) + int64(blockSize);
    hostError('brastelMEX', messageWithNumbers(errorText('signalTooShort'), ...
                                               {int64(numel(input)), exact}));
  end
  if ~isRealDouble(window) || numel(window) < blockSize
    hostError('brastelMEX', errorText('windowTooShort'));
  end
  plhs = {frameSignal(input, blockSize, hopSize, window, nFrames)};
end

% The message for a size x (as read) that truncates to no count from 0 to 2147483647, by its
% cause: not finite, negative, or beyond 2147483647.
function text = outOfRange(x, notFinite, negative, tooLarge)
  if ~isfinite(x)
    id = notFinite;
  elseif x < 0
    id = negative;
  else
    id = tooLarge;
  end
  text = messageWithValue(errorText(id), x);
end

% The column count of a, as the compiled function holds it: in 32 bits, so that a count of
% 2^31 or more wraps (modulo 2^32, signed).
function n = int32Count(a)
  [~, n] = hostSize(a);
  n = mod(n, 4294967296);
  if n >= 2147483648
    n = n - 4294967296;
  end
end

% frameSignal: column f holds input(f*hopSize + (1:blockSize)) times window(1:blockSize),
% sample by sample, each element one product of a signal sample and a window sample.
function frames = frameSignal(input, blockSize, hopSize, window, nFrames)
  rows = (1:blockSize)';
  starts = (0:nFrames - 1) * hopSize;
  window = window(1:blockSize);
  samples = reshape(input(bsxfun(@plus, rows, starts)), blockSize, nFrames);
  frames = bsxfun(@times, samples, window(:));
end
