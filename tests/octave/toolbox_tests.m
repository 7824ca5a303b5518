% SPDX-License-Identifier: BSD-3-Clause
function results = toolbox_tests(folder)
% A toolbox folder as a user meets it: `help FOLDERNAME` and `help quenlatbrastel` list both
% functions, quenlatbrastel() returns the version, and where
% only the help files are present, `help NAME` shows the function's whole usage text and a
% call computes what the compiled function does, bit for bit, with one warning per session
% that it is the M version (quenlatbrastel:mFallback, which warning('off', ...) silences).
% The usage text is the one the compiled function prints (the function tests hold that to
% the letter).
  results = struct('name', {}, 'ok', {});
  [~, base, ext] = fileparts(folder);
  base = [base ext];
  listing = evalc(['help ' base]);
  lines = {'quenlatMEX - Perform channel-dependent normalization of input data.'
           'brastelMEX - Frame input signal and apply analysis window.'};
  for i = 1:numel(lines)
    results(end+1) = result(['help ' base ': ' lines{i}(1:10)], ~isempty(strfind(listing, lines{i})));
  end
  % The toolbox's own function, whatever the folder is called: its help text is the same
  % page, it returns the version of the page's version line, and alone it prints the version
  % and the file of each function.
  page = evalc('help quenlatbrastel');
  contents = strsplit(fileread(fullfile(folder, 'Contents.m')), "\n");
  version = regexp(contents{2}, '^% Version (\S+) ', 'tokens', 'once');
  listed = ~isempty(version) && ~isempty(strfind(page, ['Version ' version{1}]));
  for i = 1:numel(lines)
    listed = listed && ~isempty(strfind(page, lines{i}));
  end
  results(end+1) = result('help quenlatbrastel: the contents page', listed);
  v = quenlatbrastel();
  results(end+1) = result('quenlatbrastel() returns the version', ...
      ~isempty(version) && ischar(v) && strcmp(v, version{1}));
  shown = evalc('quenlatbrastel');
  results(end+1) = result('quenlatbrastel prints the version and the files', ~isempty(version) && ...
      strncmp(shown, sprintf('quenlatbrastel %s\n', version{1}), numel(version{1}) + 16) && ...
      ~isempty(strfind(shown, sprintf('quenlatMEX: %s\n', which('quenlatMEX')))) && ...
      ~isempty(strfind(shown, sprintf('brastelMEX: %s\n', which('brastelMEX')))));
  % The licence line, first in the self-check's file, is not its help; Contents.m's licence
  % closes it, after a blank line, and is not shown either.
  selftest = evalc('help quenlatbrastel_selftest');
  results(end+1) = result(['help ' base ' and help quenlatbrastel_selftest: no licence line'], ...
                          isempty(strfind([listing selftest page], 'SPDX-License-Identifier')) && ...
                          ~isempty(strfind(selftest, ['quenlatbrastel_selftest  Check ' ...
                                                      'quenlatMEX and brastelMEX'])));

  alone = tempname();
  mkdir(alone);
  saved = path();
  unwind_protect
    calls = {'quenlatMEX', {[1 10; 2 20; 3 30; 4 50]}, 2, 'normalization/quenlatMEX.cpp'
             'brastelMEX', {(1:7)', 3, 2, [0.5; 1; 2], 3}, 1, 'framing/brastelMEX.cpp'};
    for i = 1:rows(calls)
      [name, args, nout, subfolder] = calls{i, :};
      usage = capture(@() feval(name), 0);
      [~, ~, compiledOuts] = capture(@() feval(name, args{:}), nout);
      compiledFile = which(name);
      compiled = fileparts(compiledFile);
      copyfile(fullfile(compiled, [name '.m']), alone);
      % The help file first on the path, a compiled file further down: the notice names that
      % and how to put it first.
      addpath(alone);
      clear(name);
      shadowing = capture(@() feval(name, args{:}), nout);
      path(saved);
      clear(name);
      % Only the help file on the path, then everything back as it was.
      rmpath(compiled);
      addpath(alone);
      text = evalc(['help ' name]);
      lastwarn('');
      backtrace = warning('query', 'backtrace');
      warning('on', 'backtrace');
      [printed, message, outs] = capture(@() feval(name, args{:}), nout);
      [~, id] = lastwarn();
      kept = warning('query', 'backtrace');
      again = capture(@() feval(name, args{:}), nout);
      % A new session for the function (clear), first with the warning off, then on again,
      % with the backtrace off and a src folder beside the file, as in the toolbox archive.
      clear(name);
      warning('off', 'quenlatbrastel:mFallback');
      silenced = capture(@() feval(name, args{:}), nout);
      warning('on', 'quenlatbrastel:mFallback');
      clear(name);
      mkdir(fullfile(alone, 'src'));
      warning('off', 'backtrace');
      anew = capture(@() feval(name, args{:}), nout);
      keptOff = warning('query', 'backtrace');
      warning(backtrace.state, 'backtrace');
      rmdir(fullfile(alone, 'src'));
      % The folder read-only (a shared install): the advice to build says where else.
      clear(name);
      [~, ~] = system(sprintf('chmod a-w ''%s''', alone));
      unwind_protect
        readOnly = capture(@() feval(name, args{:}), nout);
      unwind_protect_cleanup
        [~, ~] = system(sprintf('chmod u+w ''%s''', alone));
      end_unwind_protect
      path(saved);
      [~, ~, kind] = fileparts(compiledFile);
      if any(strcmp(kind, {'.mex', '.oct'}))
        % The M file sourced by its path (as run does) beside the compiled file (a copy of
        % the file a link names, as in the unpacked release): the notice names that file and
        % says that clear gives it back.
        copyfile(canonicalize_file_name(compiledFile), fullfile(alone, [name kind]));
        addpath(alone);
        clear(name);
        source(fullfile(alone, [name '.m']));
        sourced = capture(@() feval(name, args{:}), nout);
        clear(name);
        path(saved);
        delete(fullfile(alone, [name kind]));
        results(end+1) = result([name ' M file run beside the compiled one: the notice says clear'], ...
            ~isempty(strfind(sourced, sprintf('although %s is there', fullfile(alone, [name kind])))) && ...
            ~isempty(strfind(sourced, sprintf('clear %s gives back the compiled one.', name))));
        results(end+1) = result([name ' help file first, compiled further down: the notice names it'], ...
            ~isempty(strfind(shadowing, ['shadows the compiled ' compiledFile '.'])) && ...
            ~isempty(strfind(shadowing, sprintf('addpath(''%s''), then clear %s.', compiled, name))) && ...
            isempty(strfind(shadowing, 'pkg install')));
      end
      results(end+1) = result([name ' help file alone in a read-only folder: build in one''s own'], ...
          ~isempty(strfind(readOnly, 'holds no compiled file for this host.')) && ...
          ~isempty(strfind(readOnly, ['; this folder is read-only: build in a folder of your ' ...
                                      'own (copy the sources there), or ask the administrator ' ...
                                      'to install the package.'])) && ...
          isempty(strfind(printed, 'read-only')));
      results(end+1) = result([name ' help file alone: whole usage text'], ...
                              numel(usage) > 300 && ~isempty(strfind(text, usage)));
      same = isempty(message) && numel(outs) == nout;
      for k = 1:nout
        same = same && samebits(outs{k}, compiledOuts{k});
      end
      results(end+1) = result([name ' help file alone: the compiled results'], same);
      results(end+1) = result([name ' help file alone: warns once'], ...
          strcmp(id, 'quenlatbrastel:mFallback') && ~isempty(strfind(printed, [name ' runs as M code'])) && ...
          isempty(again) && isempty(silenced) && ~isempty(strfind(anew, [name ' runs as M code'])));
      % The notice alone: no "called from" lines, with the backtrace on or off, which stays
      % as it was; where src/ is beside the file, the notice builds from there.
      results(end+1) = result([name ' help file alone: the notice alone, backtrace kept'], ...
          strcmp(kept.state, 'on') && strcmp(keptOff.state, 'off') && ...
          numel(strfind(printed, 'warning: ')) == 1 && isempty(strfind(printed, 'called from')) && ...
          ~isempty(strfind(printed, 'in the src folder of a clone of the toolbox sources')) && ...
          numel(strfind(anew, 'warning: ')) == 1 && isempty(strfind(anew, 'called from')) && ...
          ~isempty(strfind(anew, ['-Isrc/mexapi src/' subfolder])));
    end
  unwind_protect_cleanup
    path(saved);
    confirm_recursive_rmdir(false, 'local');
    rmdir(alone, 's');
  end_unwind_protect
end
