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
