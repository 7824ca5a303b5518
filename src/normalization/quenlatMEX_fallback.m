% SPDX-License-Identifier: BSD-3-Clause
% Must match the definition, src/definition/normalize_definition.cpp, bit for bit.
% The M version of quenlatMEX, for a host with no compiled file for it. It makes the
% compiled entry point's checks in the same order, raises the same errors, sets the same
% output slots and computes the same bits as normalizeChannels: each channel's sums over its
% samples in row order in one accumulator, each square rounded before it is added, then
% mean = s/n, variance = q/n - mean*mean, and true divisions by sqrt(variance).
%
% mexFunction(nlhs, prhs) takes the call as the compiled entry point gets it (the count of
% outputs requested, the inputs) and returns the output slots it sets, in order.
% Its messages, errorText(id), and its usage text, printUsage(), are written after it from
% the compiled function's message file and usage text.
function plhs = mexFunction(nlhs, prhs)
  fallbackWarning('quenlatMEX', 'normalization/quenlatMEX.cpp normalization/normalize_channels.cpp');
  nrhs = numel(prhs);
  if nrhs < 1
    printUsage();
    hostError('quenlatMEX', errorText('notEnoughInputs'));
  end
  if nrhs > 2
    printUsage();
    hostError('quenlatMEX', errorText('tooManyInputs'));
  end
  if nlhs > 2
    printUsage();
    hostError('quenlatMEX', errorText('tooManyOutputs'));
  end

  input = prhs{1};
  if ~isRealDouble(input)
    hostError('quenlatMEX', errorText('notRealDouble'));
  end
  [nSamples, nChannels] = hostSize(input);
  if nSamples > 2147483647 || nChannels > 2147483647
    hostError('quenlatMEX', errorText('tooLarge'));
  end

  % The compiled function stores out before it reads the mode; an error discards it, so
  % here it is made only once the call goes through.
  normFlag = 3;
  if nrhs > 1
    normFlag = scalarArgument(prhs{2}, 'quenlatMEX', 'flagNotNumber');
    if normFlag < 0 || normFlag > 3
      hostError('quenlatMEX', errorText('invalidFlag'));
    end
  end

  x = reshape(input, nSamples, nChannels);
  if nlhs >= 2
    [out, scale] = normalizeChannels(x, normFlag);
    plhs = {out, scale};
  else
    plhs = {normalizeChannels(x, normFlag)};
  end
end

% normalizeChannels on an nSamples x nChannels matrix: out, and when asked for the
% statistics (a row of zeros in mode 0, a row of means or variances in modes 1 and 2, the
% means above the variances in mode 3). Empty channels without statistics to hand back
% leave nothing to compute: a 0 x 2147483647 input would otherwise need rows of
% 2147483647 statistics that no one reads.
function [out, scale] = normalizeChannels(x, normFlag)
  [n, nChannels] = size(x);
  if normFlag == 0 || nChannels == 0 || (n == 0 && nargout < 2)
    out = x;
    if nargout >= 2
      scale = zeros(1 + (normFlag == 3), nChannels);
    end
    return;
  end
  [s, q] = channelSums(x, normFlag > 1);
  mean = s ./ n;
  if normFlag == 1
    out = bsxfun(@minus, x, mean);
    scale = mean;
    return;
  end
  variance = q ./ n - mean .* mean;
  d = squareRoot(variance);
  if normFlag == 2
    out = bsxfun(@rdivide, x, d);
    scale = variance;
  else
    out = bsxfun(@rdivide, bsxfun(@minus, x, mean), d);
    scale = [mean; variance];
  end
end

% Per channel, s = x(1) + x(2) + ... and q = x(1)*x(1) + x(2)*x(2) + ..., each from 0 in row
% order in one accumulator, each square rounded to double before it is added (q only when
% asked for). Octave's sum adds a column just so (the toolbox's tests show it bit for bit),
% and is used there for speed; MATLAB's sum is not promised to (it may add in blocks or on
% several threads), so MATLAB adds in this loop.
function [s, q] = channelSums(x, squares)
  [n, nChannels] = size(x);
  q = [];
  if sumsInRowOrder()
    s = sum(x, 1);
    if squares
      q = sum(x .* x, 1);
    end
    return;
  end
  s = zeros(1, nChannels);
  if squares
    q = zeros(1, nChannels);
    for j = 1:nChannels
      sj = 0;
      qj = 0;
      for i = 1:n
        v = x(i, j);
        sj = sj + v;
        square = v * v;
        qj = qj + square;
      end
      s(j) = sj;
      q(j) = qj;
    end
  else
    for j = 1:nChannels
      sj = 0;
      for i = 1:n
        sj = sj + x(i, j);
      end
      s(j) = sj;
    end
  end
end

function fast = sumsInRowOrder()
  fast = exist('OCTAVE_VERSION', 'builtin') ~= 0;
end

% The correctly rounded square root of each variance; a negative variance gives the NaN the
% processor makes for an invalid operation, as the square root of the compiled routine does
% (the host's sqrt would give a complex number instead).
function d = squareRoot(variance)
  negative = variance < 0;
  v = variance;
  v(negative) = 0;
  d = sqrt(v);
  zero = variance(negative) - variance(negative);
  d(negative) = zero ./ zero;
end
