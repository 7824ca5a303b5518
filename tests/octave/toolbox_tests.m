% SPDX-License-Identifier: BSD-3-Clause
function results = toolbox_tests(folder)
% A toolbox folder as a user meets it: `help FOLDERNAME` lists both functions, and where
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

  alone = tempname();
  mkdir(alone);
  saved = path();
  unwind_protect
    calls = {'quenlatMEX', {[1 10; 2 20; 3 30; 4 50]}, 2
             'brastelMEX', {(1:7)', 3, 2, [0.5; 1; 2], 3}, 1};
    for i = 1:rows(calls)
      [name, args, nout] = calls{i, :};
      usage = capture(@() feval(name), 0);
      [~, ~, compiledOuts] = capture(@() feval(name, args{:}), nout);
      compiled = fileparts(which(name));
      copyfile(fullfile(compiled, [name '.m']), alone);
      % Only the help file on the path, then everything back as it was.
      rmpath(compiled);
      addpath(alone);
      text = evalc(['help ' name]);
      lastwarn('');
      [printed, message, outs] = capture(@() feval(name, args{:}), nout);
      [~, id] = lastwarn();
      again = capture(@() feval(name, args{:}), nout);
      % A new session for the function (clear), first with the warning off, then on again.
      clear(name);
      warning('off', 'quenlatbrastel:mFallback');
      silenced = capture(@() feval(name, args{:}), nout);
      warning('on', 'quenlatbrastel:mFallback');
      clear(name);
      anew = capture(@() feval(name, args{:}), nout);
      path(saved);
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
    end
  unwind_protect_cleanup
    path(saved);
    confirm_recursive_rmdir(false, 'local');
    rmdir(alone, 's');
  end_unwind_protect
end
