% SPDX-License-Identifier: BSD-3-Clause
function [frames, nFrames] = brastelFrames(input, blockSize, hopSize, window, varargin)
% brastelFrames  Frame a signal into as many frames as fit, through brastelMEX.
%
%   [frames, nFrames] = brastelFrames(input, blockSize, hopSize, window)
%
%   frames holds the nFrames frames of blockSize samples, hopSize samples apart, that the
%   signal input (a row or a column) holds, each multiplied by window, as the columns of a
%   [blockSize x nFrames] matrix: brastelMEX(input(:), blockSize, hopSize, window, nFrames)
%   with nFrames = brastelFrameCount(numel(input), blockSize, hopSize), the same bits.
%   Integer, single and logical data are taken as double (exactly). The arguments are
%   brastelMEX's, in its order, without nFrames.
%
%   It refuses, with a message that names the argument, its value and the remedy, what is
%   surely a mistake: a blockSize or hopSize that is not a whole number of samples (a size
%   in seconds, an overlap fraction as the hop, or a size that float arithmetic made), a
%   hopSize below 1, a frame longer than the signal, a window whose length is not
%   blockSize, a signal of two or more channels, and a fifth argument (nFrames).
%
%   A NaN sample stays NaN in each frame that holds it, at that sample alone (0 * NaN is
%   NaN, so a zero of the window keeps it too), and makes no other value NaN.
%
%   The frames are columns, and so is what is computed per frame (a spectrum): to normalize
%   features across the frames, give quenlatOmitNaN or quenlatMEX one row per frame, F.'
%   (F itself would normalize each frame across its features, with no error).
%
%   Example:
%     fs = 16000;  x = sin(2*pi*440*(0:fs-1)' / fs);   % 1 s at 16 kHz
%     w = 0.54 - 0.46*cos(2*pi*(0:399)' / 399);        % Hamming, as hamming(400)
%     [frames, n] = brastelFrames(x, 0.025*fs, 0.010*fs, w);   % 25 ms every 10 ms
%     fprintf('%d x %d\n', size(frames));
%   prints:
%     400 x 98
%
%   See also brastelFrameCount, brastelMEX, quenlatOmitNaN.

% Copyright (c) 2026, the quenlatbrastel authors
  if nargin ~= 4
    extra = '';
    if nargin > 4
      extra = ': leave out nFrames';
    end
    error('quenlatbrastel:arguments', ['brastelFrames takes input, blockSize, hopSize and ' ...
          'window, and counts the frames itself; it was given %d input(s)%s.'], nargin, extra);
  end
  input = signalData('input', input);
  if ~isvector(input)
    error('quenlatbrastel:input', ['input must be one signal, a row or a column; it is ' ...
          '%dx%d: frame each channel alone, input(:, k).'], size(input, 1), size(input, 2));
  end
  nFrames = brastelFrameCount(numel(input), blockSize, hopSize);
  window = signalData('window', window);
  if numel(window) ~= blockSize
    swapped = '';
    if isscalar(window)
      swapped = ' (is it nFrames? brastelFrames counts the frames itself)';
    end
    error('quenlatbrastel:window', ['window must hold blockSize = %d samples, one for each ' ...
          'sample of a frame; it holds %d%s. Make it for the frame''s length.'], ...
          double(blockSize), numel(window), swapped);
  end
  if nFrames > 2147483647
    error('quenlatbrastel:nFrames', ['the signal holds %.17g frames, more than the ' ...
          '2147483647 of one call: frame it in blocks of frames (brastelFrameCount counts ' ...
          'them).'], nFrames);
  end
  try
    frames = brastelMEX(input(:), double(blockSize), double(hopSize), window(:), nFrames);
  catch err
    if isempty(regexpi(err.message, 'memory|maximum array size', 'once'))
      rethrow(err);
    end
    error('quenlatbrastel:memory', ['%d frames of %d samples (hopSize %d) need %.3g GB, ' ...
          'more than this host could give: hopSize counts samples (round(seconds * fs)); ' ...
          'for a long record, frame it in blocks of frames.'], nFrames, double(blockSize), ...
          double(hopSize), 8e-9 * nFrames * double(blockSize));
  end
end

% Real numeric or logical data as double, or an error that names the argument.
function x = signalData(name, a)
  if ~(isnumeric(a) || islogical(a)) || ~isreal(a)
    kind = class(a);
    if isnumeric(a)
      kind = ['complex ' kind];
    end
    error(['quenlatbrastel:' name], '%s must be real numbers; it is %s data.', name, kind);
  end
  x = double(full(a));
end
