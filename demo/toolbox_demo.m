% SPDX-License-Identifier: BSD-3-Clause
% A short tour: normalize two channels, then show what came back.
disp('--- quenlatMEX: two channels, mean and variance normalization (mode 3) ---');
x = [1 10; 2 20; 3 30; 4 50]
[out, scale] = quenlatMEX(x)
disp('scale holds one column per channel: the mean in row 1, the variance in row 2.');

disp('--- quenlatMEX: mean removal only (mode 1) ---');
[out, means] = quenlatMEX(x, 1)

disp('--- quenlatMEX with no arguments prints its usage and raises an error ---');
try
  quenlatMEX();
catch err
  printf('error: %s\n', err.message);
end

disp('--- brastelMEX: the worked example, 3 frames of 3 samples, hop 2 ---');
frames = brastelMEX((1:7)', 3, 2, [0.5; 1; 2], 3)

disp('--- brastelMEX: a chirp framed with a Hann window ---');
fs = 8000;
t = (0:fs - 1)' / fs;
signal = sin(2 * pi * (200 + 1500 * t) .* t);
blockSize = 256;
hopSize = 128;
window = 0.5 - 0.5 * cos(2 * pi * (0:blockSize - 1)' / blockSize);
nFrames = floor((numel(signal) - blockSize) / hopSize) + 1;
frames = brastelMEX(signal, blockSize, hopSize, window, nFrames);
printf('%d samples -> frames of size %d x %d\n', numel(signal), rows(frames), columns(frames));

disp('--- pictures of both functions, drawn headless with gnuplot ---');
% A folder of this run's own, so that runs side by side never overwrite each other.
folder = tempname();
mkdir(folder);
printf('pictures are written to %s\n', folder);
paths = pictures(folder);
printf('picture saved: %s\n', paths{:});
