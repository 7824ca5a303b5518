function run_suite(name, label)
% Runs the Octave tests of one function (NAME_tests.m) against whichever NAME is first on
% the path, prints a closing "N passed, N failed" line and exits non-zero on a failure.
  results = feval([name '_tests']);
  failed = 0;
  for i = 1:numel(results)
    if ~results(i).ok
      failed = failed + 1;
      printf('FAIL %s\n', results(i).name);
    end
  end
  printf('%s in Octave (%s): %s\n', name, label, which(name));
  printf('octave: %d passed, %d failed\n', numel(results) - failed, failed);
  exit(failed ~= 0);
end
