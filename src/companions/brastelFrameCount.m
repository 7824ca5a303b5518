% SPDX-License-Identifier: BSD-3-Clause
function nFrames = brastelFrameCount(nSamples, blockSize, hopSize)
% brastelFrameCount  Count the frames that fit in a signal, as brastelFrames cuts them.
%
%   nFrames = brastelFrameCount(nSamples, blockSize, hopSize)
%
%   nFrames is the largest number of frames of blockSize samples, hopSize samples apart,
%   that a signal of nSamples samples holds, floor((nSamples - blockSize) / hopSize) + 1,
%   counted exactly at any size (integer, single or double arguments). It refuses what
%   brastelFrames refuses, with a message that names the argument, its value and the
%   remedy: a size that is not a whole number of samples (seconds, or a size that float
%   arithmetic made: 3600 * (1 / (0.1 * 0.1)) is 359999.99999999994), a hopSize below 1
%   and a frame longer than the signal. It makes no frames: for a long record framed in
%   blocks, it gives the count that brastelMEX's nFrames takes.
%
%   Example:
%     fs = 100;  day = 86400 * fs;                    % a day of samples at 100 Hz
%     n = brastelFrameCount(day, 3600 * fs, 1800 * fs);   % one-hour windows, half overlapping
%     fprintf('%d windows\n', n);
%   prints:
%     47 windows
%
%   See also brastelFrames, brastelMEX.

% Copyright (c) 2026, the quenlatbrastel authors
  if nargin ~= 3
    error('quenlatbrastel:arguments', ['brastelFrameCount takes nSamples, blockSize and ' ...
          'hopSize; it was given %d input(s).'], nargin);
  end
  nSamples = wholeCount('nSamples', nSamples, 0, flintmax(), ...
                        'Give the number of samples, numel(x)');
  blockSize = wholeCount('blockSize', blockSize, 1, 2147483647, ...
                         'Sizes count samples: give round(seconds * fs)');
  hopSize = wholeCount('hopSize', hopSize, 1, 2147483647, ...
                       ['hopSize counts the samples from one frame''s start to the next: give ' ...
                        'round(seconds * fs) for a hop in seconds, round((1 - f) * blockSize) ' ...
                        'for an overlap fraction f']);
  if blockSize > nSamples
    error('quenlatbrastel:blockSize', ['blockSize, %s samples, is longer than the signal, ' ...
          'which holds %s: give a shorter frame, or pad the signal to blockSize samples.'], ...
          shown(blockSize), shown(nSamples));
  end
  % Every value here is a whole number of at most 2^53, and room is below 2^53: the quotient
  % is exact but for its rounding, which the two steps after it undo. A product may pass
  % 2^53 and round, but never to the other side of room, so each comparison holds exactly.
  room = nSamples - blockSize;
  nFrames = floor(room / hopSize);
  if nFrames * hopSize > room
    nFrames = nFrames - 1;
  elseif (nFrames + 1) * hopSize <= room
    nFrames = nFrames + 1;
  end
  nFrames = nFrames + 1;
end

% The count a size argument holds, as a double, or an error that names the argument and its
% value and says how to give it: one real number (numeric or logical, of any class), whole,
% from least to most.
function value = wholeCount(name, a, least, most, remedy)
  if ~(isnumeric(a) || islogical(a)) || ~isscalar(a) || ~isreal(a)
    error(['quenlatbrastel:' name], '%s must be one real number, a count of samples; it is %s.', ...
          name, described(a));
  end
  value = double(full(a));
  if ~isfinite(value) || value ~= round(value)
    if isfinite(value) && abs(value - round(value)) <= 4 * eps(value)
      error(['quenlatbrastel:' name], ['%s must be a whole number of samples; %s is not, ' ...
             'though it lies within %d ulp of %s, as float arithmetic makes it where a ' ...
             'whole number was meant. %s.'], name, shown(a), ...
            round(abs(value - round(value)) / eps(value)), shown(round(value)), remedy);
    end
    error(['quenlatbrastel:' name], '%s must be a whole number of samples; %s is not. %s.', ...
          name, shown(a), remedy);
  end
  if value < least
    error(['quenlatbrastel:' name], '%s must be %d or more; %s is not. %s.', name, least, ...
          shown(a), remedy);
  end
  if value > most
    error(['quenlatbrastel:' name], '%s must be %s or less; %s is not.', name, shown(most), ...
          shown(a));
  end
end

% A value in full: the fewest digits that give back the same value of its class.
function text = shown(a)
  if double(a) == round(double(a)) && abs(double(a)) < 1e17
    text = sprintf('%.0f', double(a));
    return;
  end
  for digits = 1:17
    text = sprintf('%.*g', digits, double(a));
    if cast(str2double(text), class(a)) == a
      return;
    end
  end
end

% What a value is, for a message: a 1x2 double, a char, a complex double.
function text = described(a)
  dims = sprintf('%dx', size(a));
  if (isnumeric(a) || islogical(a)) && isscalar(a)
    text = ['a complex ' class(a)];
  else
    text = ['a ' dims(1:end - 1) ' ' class(a)];
  end
end
