% SPDX-License-Identifier: BSD-3-Clause
function expect_loaded(ext)
% Ends the session with a failure unless both functions resolve to their file of extension
% ext ('.oct' or '.mex'): in one folder Octave takes NAME.oct before NAME.mex and NAME.m, so
% a suite that means the .mex runs where there is no .oct.
  for fn = {'quenlatMEX', 'brastelMEX'}
    [~, ~, found] = fileparts(which(fn{1}));
    if ~strcmp(found, ext)
      printf('FAIL %s resolves to %s, not to its %s\n', fn{1}, which(fn{1}), ext);
      printf('octave: 0 passed, 1 failed\n');
      exit(1);
    end
  end
end
