% SPDX-License-Identifier: BSD-3-Clause
function paths = pictures(folder)
% Draws the demo's two pictures headless (gnuplot) into FOLDER and returns their paths:
%   brastel_chirp.png      a chirp framed with a Hann window by brastelMEX: the frames as an
%                          image, and the magnitude spectrum of every frame in dB
%   quenlat_channels.png   two channels of different scales and offsets before and after
%                          quenlatMEX, with the means and variances it returned
  warning('off', 'Octave:gnuplot-graphics');
  graphics_toolkit('gnuplot');
  paths = {chirpPicture(fullfile(folder, 'brastel_chirp.png')), ...
           channelsPicture(fullfile(folder, 'quenlat_channels.png'))};
end

function path = chirpPicture(path)
  fs = 8000;
  t = (0:fs - 1)' / fs;
  signal = sin(2 * pi * (200 + 1500 * t) .* t);      % 200 Hz rising to 3200 Hz in 1 s
  blockSize = 256;
  hopSize = 128;
  window = 0.5 - 0.5 * cos(2 * pi * (0:blockSize - 1)' / blockSize);
  nFrames = floor((numel(signal) - blockSize) / hopSize) + 1;
  frames = brastelMEX(signal, blockSize, hopSize, window, nFrames);

  bins = blockSize / 2 + 1;
  spectrum = abs(fft(frames));
  dB = 20 * log10(max(spectrum(1:bins, :), 1e-6));
  frequency = (0:bins - 1) * fs / blockSize;

  f = figure('visible', 'off', 'paperunits', 'inches', 'paperposition', [0 0 12 5]);
  subplot(1, 2, 1);
  imagesc(1:nFrames, 1:blockSize, frames);
  xlabel('frame index');
  ylabel('sample in frame');
  title(sprintf('a chirp framed by brastelMEX: %d frames of %d samples, hop %d, Hann window', ...
                nFrames, blockSize, hopSize));
  colorbar();
  subplot(1, 2, 2);
  imagesc(1:nFrames, frequency, dB, [-60 max(dB(:))]);
  axis('xy');
  xlabel('frame index');
  ylabel('frequency (Hz)');
  title('magnitude spectrum of each frame, dB (fft of the frames)');
  colorbar();
  print(f, '-dpng', '-r100', path);
  close(f);
end

function path = channelsPicture(path)
  n = 400;
  t = (0:n - 1)' / n;
  x = [5 + 2 * sin(2 * pi * 3 * t), -20 + 8 * sawtooth(t)];    % offsets 5 and -20
  [out, scale] = quenlatMEX(x);

  f = figure('visible', 'off', 'paperunits', 'inches', 'paperposition', [0 0 10 6.5]);
  subplot(2, 1, 1);
  plot(1:n, x(:, 1), 1:n, x(:, 2));
  xlabel('sample');
  ylabel('value');
  title('before: two channels of different scales and offsets');
  legend('channel 1', 'channel 2', 'location', 'northeast');
  subplot(2, 1, 2);
  plot(1:n, out(:, 1), 1:n, out(:, 2));
  xlabel('sample');
  ylabel('value');
  title('after [out, scale] = quenlatMEX(x): each channel has mean 0 and variance 1');
  legend(sprintf('channel 1: mean %.4g, variance %.4g', scale(1, 1), scale(2, 1)), ...
         sprintf('channel 2: mean %.4g, variance %.4g', scale(1, 2), scale(2, 2)), ...
         'location', 'north');
  ylim([-2.5 4]);
  print(f, '-dpng', '-r100', path);
  close(f);
end

function y = sawtooth(t)
% A rising ramp from -1 to 1, twice over t in [0, 1).
  y = 2 * mod(2 * t, 1) - 1;
end
