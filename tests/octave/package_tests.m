% SPDX-License-Identifier: BSD-3-Clause
function results = package_tests(tarball, name)
% The Octave package as a user installs it, but into a temporary prefix with package lists
% of its own: the user's lists and packages are never read or written, and installing from
% a file fetches nothing. Installs, loads, runs the function tests (every row of the case
% table among them) against the installed functions, checks the help and the news, runs the
% self-check shipped in it (as Octave's pkg test does too), uninstalls, and removes every file it made. It installs from a
% folder that holds the package file and no compiled copies, as a user should:
% the current folder comes first on the path, so compiled copies there would shadow the package.
  results = struct('name', {}, 'ok', {});
  work = tempname();
  mkdir(work);
  here = pwd();
  unwind_protect
    prefix = fullfile(work, 'packages');
    pkg('prefix', prefix, prefix);
    pkg('local_list', fullfile(work, 'local_list'));
    pkg('global_list', fullfile(work, 'global_list'));
    release = fullfile(work, 'release');
    mkdir(release);
    [~, base, ext] = fileparts(tarball);
    copyfile(tarball, release);
    cd(release);
    pkg('install', '-local', [base ext]);
    pkg('load', name);
    installed = pkg('list');
    home = installed{1}.dir;
    results(end+1) = result('installed in the temporary prefix', numel(installed) == 1 && ...
        strcmp(installed{1}.name, name) && strncmp(home, prefix, numel(prefix)));
    % Octave takes the .oct first; the .mex is built beside it.
    for fn = {'quenlatMEX', 'brastelMEX'}
      found = which(fn{1});
      [folder, ~, ext] = fileparts(found);
      results(end+1) = result([fn{1} '.oct loads from the package, its .mex beside it'], ...
          strncmp(found, home, numel(home)) && strcmp(ext, '.oct') && ...
          isfile(fullfile(folder, [fn{1} '.mex'])) && isfile(fullfile(folder, [fn{1} '.m'])));
    end

    % The guide where the help texts send a package's user: doc/ in the package's folder.
    results(end+1) = result('the guide installed as doc/README.md', ...
        exist(fullfile(home, 'doc', 'README.md'), 'file') == 2);
    results(end+1) = result('news names this version', ~isempty(strfind(evalc(['news ' name]), ...
        sprintf('changes in %s %s ', name, installed{1}.version))));

    results = [results quenlat_tests() brastel_tests() toolbox_tests(home) selftest_tests()];

    % Octave's own test of a package runs the self-check's test block: one test, passing.
    % It writes its log (fntests.log) into the current folder.
    cd(work);
    tested = evalc(['pkg test ' name]);
    cd(release);
    results(end+1) = result('pkg test runs the self-check, and it passes', ...
        ~isempty(regexp(tested, '\<PASS +1\n', 'once')) && ...
        ~isempty(regexp(tested, '\<FAIL +0\n', 'once')));

    pkg('unload', name);
    pkg('uninstall', '-local', name);
    left = pkg('list');
    leftover = glob(fullfile(prefix, '*'));
    results(end+1) = result('uninstalled cleanly', isempty(left) && isempty(leftover) && ...
                            ~exist('quenlatMEX') && ~exist('brastelMEX'));
  unwind_protect_cleanup
    cd(here);
    confirm_recursive_rmdir(false, 'local');
    rmdir(work, 's');
  end_unwind_protect
end
