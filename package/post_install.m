% SPDX-License-Identifier: BSD-3-Clause
function post_install(desc)
% Octave finds the help text of a compiled function only in a .m file in the same folder
% (a .oct of ours reads it from there when it loads), while pkg installs the compiled files
% into a folder of their own: move the help files there. Both .oct and .mex must be there;
% Octave takes the .oct first.
  for name = {'quenlatMEX', 'brastelMEX'}
    octfile = glob(fullfile(desc.archprefix, '*', [name{1} '.oct']));
    mexfile = glob(fullfile(desc.archprefix, '*', [name{1} '.mex']));
    if numel(octfile) ~= 1 || numel(mexfile) ~= 1 ...
       || ~strcmp(fileparts(octfile{1}), fileparts(mexfile{1}))
      error('%s: no single compiled %s.oct and %s.mex under %s', desc.name, name{1}, ...
            name{1}, desc.archprefix);
    end
    [ok, msg] = movefile(fullfile(desc.dir, [name{1} '.m']), fileparts(octfile{1}));
    if ~ok
      error('%s: cannot move the help file of %s: %s', desc.name, name{1}, msg);
    end
  end
end
