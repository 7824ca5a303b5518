% SPDX-License-Identifier: BSD-3-Clause
function post_install(desc)
% Octave finds the help text of a compiled function only in a .m file in the same folder,
% while pkg installs the .mex files into a folder of their own: move the help files there.
  for name = {'quenlatMEX', 'brastelMEX'}
    mexfile = glob(fullfile(desc.archprefix, '*', [name{1} '.mex']));
    if numel(mexfile) ~= 1
      error('%s: no single compiled %s.mex under %s', desc.name, name{1}, desc.archprefix);
    end
    [ok, msg] = movefile(fullfile(desc.dir, [name{1} '.m']), fileparts(mexfile{1}));
    if ~ok
      error('%s: cannot move the help file of %s: %s', desc.name, name{1}, msg);
    end
  end
end
