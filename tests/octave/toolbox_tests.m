% SPDX-License-Identifier: BSD-3-Clause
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
  saved = path();
  unwind_protect
    for fn = {'quenlatMEX', 'brastelMEX'}
      name = fn{1};
      usage = capture(@() feval(name), 0);
      compiled = fileparts(which(name));
      copyfile(fullfile(compiled, [name '.m']), alone);
      % Only the help file on the path, then everything back as it was.
      rmpath(compiled);
      addpath(alone);
      text = evalc(['help ' name]);
      [printed, message] = capture(@() feval(name, 1), 0);
      path(saved);
      results(end+1) = result([name ' help file alone: whole usage text'], ...
                              numel(usage) > 300 && ~isempty(strfind(text, usage)));
      results(end+1) = result([name ' help file alone: says no compiled file'], isempty(printed) && ...
          strcmp(message, [name ' has no compiled file for this platform in ' alone '.']));
    end
  unwind_protect_cleanup
    path(saved);
    confirm_recursive_rmdir(false, 'local');
    rmdir(alone, 's');
  end_unwind_protect
end
