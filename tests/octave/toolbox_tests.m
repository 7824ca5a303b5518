function results = toolbox_tests(folder)
% A toolbox folder as a user meets it: `help FOLDERNAME` lists both functions, and where
% only the help files are present, `help NAME` shows the function's whole usage text and a
% call says that no compiled file is there. The usage text is the one the compiled function
% prints (the function tests hold that to the letter).
  results = struct('name', {}, 'ok', {});
  [~, base, ext] = fileparts(folder);
  base = [base ext];
  listing = evalc(['help ' base]);
  lines = {'quenlatMEX - Perform channel-dependent normalization of input data.'
           'brastelMEX - Frame input signal and apply analysis window.'};
  for i = 1:numel(lines)
    results(end+1) = result(['help ' base ': ' lines{i}(1:10)], ~isempty(strfind(listing, lines{i})));
  end

  alone = tempname();
  mkdir(alone);
  here = pwd();
  unwind_protect
    for fn = {'quenlatMEX', 'brastelMEX'}
      name = fn{1};
      usage = capture(@() feval(name), 0);
      copyfile(fullfile(fileparts(which(name)), [name '.m']), alone);
      % The current folder comes first on the path: there only the help file is found
      % (once the compiled function already loaded is forgotten).
      cd(alone);
      clear(name);
      text = evalc(['help ' name]);
      [printed, message] = capture(@() feval(name, 1), 0);
      cd(here);
      clear(name);
      results(end+1) = result([name ' help file alone: whole usage text'], ...
                              numel(usage) > 300 && ~isempty(strfind(text, usage)));
      results(end+1) = result([name ' help file alone: says no compiled file'], isempty(printed) && ...
          strcmp(message, [name ' has no compiled file for this platform in ' alone '.']));
    end
  unwind_protect_cleanup
    cd(here);
    confirm_recursive_rmdir(false, 'local');
    rmdir(alone, 's');
  end_unwind_protect
end
