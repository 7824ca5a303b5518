% SPDX-License-Identifier: BSD-3-Clause
function fallback_suite(short, dist, folder, loop)
% Runs the Octave tests of SHORT ('quenlat', 'brastel') against the M version alone: the
% help file of dist/ copied into FOLDER, which holds no compiled file, its sums added in
% Octave's sum or (LOOP true) in the loop that MATLAB runs; the self-check and its case table
% beside it, as in the toolbox folder. The warning that says it is the
% M version is off, as the tests compare every printed character.
  name = [short 'MEX'];
  if loop
    as = 'loop';
    label = 'M version, sums in a loop';
  else
    as = 'octave';
    label = 'M version, Octave''s sum';
  end
  fallback_copy(fullfile(dist, [name '.m']), folder, name, as);
  copyfile(fullfile(dist, 'quenlatbrastel_selftest.m'), folder);
  copyfile(fullfile(dist, 'quenlatbrastel_cases.txt'), folder);
  addpath(folder);
  warning('off', 'quenlatbrastel:mFallback');
  run_suite(short, label);
end
