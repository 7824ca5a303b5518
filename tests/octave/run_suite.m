% SPDX-License-Identifier: BSD-3-Clause
function run_suite(name, label, varargin)
% Runs the Octave tests NAME_tests.m (given any further arguments) against whichever
% functions are first on the path, prints a closing "N passed, N failed" line and exits
% non-zero on a failure, or when the suite returns no results at all.
  results = feval([name '_tests'], varargin{:});
  failed = 0;
  for i = 1:numel(results)
    if ~results(i).ok
      failed = failed + 1;
      printf('FAIL %s\n', results(i).name);
    end
  end
  if exist([name 'MEX'])
    printf('%s in Octave (%s): %s\n', name, label, which([name 'MEX']));
  else
    printf('%s in Octave (%s)\n', name, label);
  end
  passed = numel(results) - failed;
  if isempty(results)
    failed = 1;
    printf('FAIL %s_tests returned no results\n', name);
  end
  printf('octave: %d passed, %d failed\n', passed, failed);
  exit(failed ~= 0);
end
