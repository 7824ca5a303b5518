% SPDX-License-Identifier: BSD-3-Clause
function [out, scale] = quenlatOmitNaN(input, normFlag)
% quenlatOmitNaN  Normalize channels over their non-NaN samples, in two calls.
%
%   [out, scale] = quenlatOmitNaN(input, normFlag)
%
%   The arguments and results of quenlatMEX: each column of input is a channel, normFlag
%   0 copies, 1 removes the mean, 2 divides by the standard deviation, 3 (the default)
%   does both, and scale holds the statistics (mode 3: the means above the variances). The
%   statistics of each channel are those of the two calls that hold for data far from zero
%   (timestamps, counts with an offset), over the channel's samples that are not NaN:
%     [c, mu] = quenlatMEX(kept, 1);  [z, v] = quenlatMEX(c, 2);
%   mode 1 gives c and mu, mode 3 z and [mu; v], mode 2 kept ./ sqrt(v) and v (a negative
%   v, which only rounding makes, gives NaN there, as in quenlatMEX), mode 0 a copy and
%   zeros; the bits are those of these calls, on the whole channel where it holds no NaN.
%   NaN samples stay NaN in out; a channel that is all NaN gets NaN statistics. Inf
%   samples are kept (make them NaN first to skip them: x(isinf(x)) = NaN). Integer,
%   single and logical data are taken as double (exactly).
%
%   A constant channel gives NaN in mode 3: out(:, scale(2,:) <= 1e-20*scale(1,:).^2) = 0 zeroes it.
%
%   Frames of a record with gaps (brastelFrames) keep NaN at the gap's samples alone, even
%   where the window is 0: [~, s] = quenlatMEX(frames) then flags exactly the frames that
%   held a gap, any(isnan(s)).
%
%   Example:
%     x = [1 10; NaN 20; 3 NaN; 5 40];
%     [c, means] = quenlatOmitNaN(x, 1);
%     fprintf('%g %g\n', c.');
%     fprintf('means %g %g\n', means);
%   prints:
%     -2 -13.3333
%     NaN -3.33333
%     0 NaN
%     2 16.6667
%     means 3 23.3333
%
%   See also quenlatMEX, brastelFrames.

% Copyright (c) 2026, the quenlatbrastel authors
  if nargin < 1 || nargin > 2
    error('quenlatbrastel:arguments', ['quenlatOmitNaN takes input and, optionally, ' ...
          'normFlag; it was given %d input(s).'], nargin);
  end
  if nargin < 2
    normFlag = 3;
  end
  if ~(isnumeric(normFlag) || islogical(normFlag)) || ~isscalar(normFlag) || ...
     ~isreal(normFlag) || ~any(double(normFlag) == 0:3)
    error('quenlatbrastel:normFlag', ['normFlag must be 0, 1, 2 or 3 (0 copies, 1 removes ' ...
          'the mean, 2 divides by the standard deviation, 3 does both); it is %s.'], ...
          valueText(normFlag));
  end
  normFlag = double(normFlag);
  if ~(isnumeric(input) || islogical(input)) || ~isreal(input)
    error('quenlatbrastel:input', ['input must be real numbers, a column per channel; it ' ...
          'is %s.'], valueText(input));
  end
  % The host's view of the data: every dimension after the first folded into the channels.
  dims = size(input);
  x = double(full(reshape(input, dims(1), prod(dims(2:end)))));

  gaps = isnan(x);
  holed = any(gaps, 1);
  if normFlag == 0 || ~any(holed)
    [out, scale] = twoCalls(x, normFlag);
    return;
  end
  % The channels without a gap in one pair of calls, each channel with one on its own.
  out = x;
  scale = zeros(1 + (normFlag == 3), size(x, 2));
  [out(:, ~holed), scale(:, ~holed)] = twoCalls(x(:, ~holed), normFlag);
  for j = find(holed)
    kept = ~gaps(:, j);
    [out(kept, j), scale(:, j)] = twoCalls(x(kept, j), normFlag);
  end
end

% quenlatMEX's results for the mode, from its two calls: centre (mode 1), then scale the
% centred data (mode 2).
function [out, scale] = twoCalls(x, normFlag)
  if normFlag < 2
    [out, scale] = quenlatMEX(x, normFlag);
    return;
  end
  [c, mu] = quenlatMEX(x, 1);
  [z, v] = quenlatMEX(c, 2);
  if normFlag == 3
    out = z;
    scale = [mu; v];
    return;
  end
  % Mode 2 divides the data itself, by the root of the accurate variance: one true
  % division per sample, as quenlatMEX's mode 2, and the NaN of an invalid operation where
  % the variance is negative (where sqrt would give a complex number).
  d = sqrt(max(v, 0));
  negative = v < 0;
  zero = zeros(1, nnz(negative));
  d(negative) = zero ./ zero;
  out = bsxfun(@rdivide, x, d);
  scale = v;
end

% A value for a message: a scalar number in full, else its size and class.
function text = valueText(a)
  if (isnumeric(a) || islogical(a)) && isscalar(a) && isreal(a)
    text = sprintf('%.17g', double(a));
  else
    dims = sprintf('%dx', size(a));
    text = ['a ' dims(1:end - 1) ' ' class(a)];
    if isnumeric(a) && ~isreal(a)
      text = ['a complex ' dims(1:end - 1) ' ' class(a)];
    end
  end
end
