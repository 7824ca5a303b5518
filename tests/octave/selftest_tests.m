% SPDX-License-Identifier: BSD-3-Clause
function results = selftest_tests(broken)
% The self-check as a user runs it, against the functions the path resolves: it prints the
% host, the platform and the file each function resolved to, and "N passed, 0 failed" with
% every row of the table that this host can run. With BROKEN (a folder to write into), it
% also runs on a copy of the toolbox folder whose compiled quenlatMEX has one byte of a
% message changed: there it must fail, naming the rows of that message (those the table
% gives it), and say so in its counts, and called with no output it must end with an
% error; with no function on the path at all it must fail in the same way; with the
% functions in a private folder beside it, it must name them and pass; and it must warn of a
% function whose usage text names another release than the table; with a table that holds
% no case it must end with an error, called with no output. Called with one output it
% returns the count of passed rows, prints the same and raises nothing. The companions' rows
% (quenlatOmitNaN, brastelFrames, brastelFrameCount) run beside the table's where the
% companions are found, and pass on the broken copy too: none meets the changed message.
  results = struct('name', {}, 'ok', {});
  [text, passed, failed] = selftest_output();
  table = quenlatbrastel_selftest('table');
  release = regexp(table.functions{1}.usage, 'quenlatbrastel (\d+(?:\.\d+)+)', 'tokens', 'once');
  for fn = {'quenlatMEX', 'brastelMEX'}
    line = regexp(text, sprintf('(?m)^%s: [^\n]*$', fn{1}), 'match', 'once');
    results(end+1) = result(['selftest: names the release of ' fn{1}], ~isempty(release) && ...
        strncmp(line, [fn{1} ': ' which(fn{1})], numel(fn{1}) + 2 + numel(which(fn{1}))) && ...
        numel(line) > numel(release{1}) + 10 && ...
        strcmp(line(end - numel(release{1}) - 9:end), [', release ' release{1}]));
  end
  rows = 0;
  for i = 1:numel(table.functions)
    for c = 1:numel(table.functions{i}.cases)
      rows = rows + isempty(table.functions{i}.cases{c}.testhost);
    end
  end
  table_rows = rows;
  [~, ~, everyRow] = quenlatbrastel_selftest();
  companions = {'quenlatOmitNaN', 'brastelFrames', 'brastelFrameCount'};
  own = 0;
  for i = 1:numel(companions)
    own = own + sum(strncmp({everyRow.name}, [companions{i} ': '], numel(companions{i}) + 2));
    results(end+1) = result(['selftest: names the file of ' companions{i}], ...
        ~isempty(strfind(text, sprintf('%s: %s\n', companions{i}, which(companions{i})))));
  end
  results(end+1) = result('selftest: the companions'' rows run', own >= 20);
  rows = table_rows + own;
  results(end+1) = result('selftest: every row passes', ...
      failed == 0 && passed == rows && ~isempty(strfind(text, sprintf('\n%d passed, 0 failed\n', rows))));
  results(end+1) = result('selftest: names the host and the platform', ...
      ~isempty(strfind(text, sprintf('Octave %s on %s\n', version(), computer()))));
  for fn = {'quenlatMEX', 'brastelMEX'}
    results(end+1) = result(['selftest: names the file of ' fn{1}], ...
        ~isempty(strfind(text, sprintf('%s: %s', fn{1}, which(fn{1})))));
  end
  onePassed = -1;
  oneError = '';
  try
    oneText = evalc('onePassed = quenlatbrastel_selftest();');
  catch err
    oneText = '';
    oneError = err.message;
  end
  results(end+1) = result('selftest with one output: the count passed, the same report, no error', ...
      isempty(oneError) && onePassed == rows && strcmp(oneText, text));
  if nargin < 1
    return;
  end

  % A copy of the folder whose compiled quenlatMEX has the last letter of its message for an
  % invalid flag changed: the rows that raise it must fail, by name, and only they.
  message = table_text('quenlatMEX', 'invalidFlag');
  quenlat = table.functions{1};
  expected = {};
  for c = 1:numel(quenlat.cases)
    if strcmp(quenlat.cases{c}.error, message)
      expected{end+1} = quenlat.cases{c}.name;
    end
  end
  % The compiled file Octave runs, a .mex or a .oct (which Octave takes first); the copy
  % holds that file alone of the compiled ones.
  compiled = which('quenlatMEX');
  [home, ~, ext] = fileparts(compiled);
  if ~any(strcmp(ext, {'.mex', '.oct'}))
    results(end+1) = result('selftest: a compiled quenlatMEX to break', false);
    return;
  end
  if exist(broken, 'dir')
    confirm_recursive_rmdir(false, 'local');
    rmdir(broken, 's');
  end
  mkdir(broken);
  saved = path();
  unwind_protect
    for file = {['quenlatMEX' ext], 'quenlatMEX.m', ['brastelMEX' ext], 'brastelMEX.m', ...
                'quenlatbrastel_selftest.m', 'quenlatbrastel_cases.txt'}
      copyfile(fullfile(home, file{1}), broken);
    end
    fid = fopen(fullfile(broken, ['quenlatMEX' ext]), 'r');
    bytes = fread(fid, Inf, 'uint8=>uint8')';
    fclose(fid);
    at = strfind(char(bytes), [message char(0)]);
    letters = find(isletter(message));
    changed = letters(end);
    if numel(at) == 1
      bytes(at + changed - 1) = uint8(toupper(message(changed)) + tolower(message(changed)) - message(changed));
      fid = fopen(fullfile(broken, ['quenlatMEX' ext]), 'w');
      fwrite(fid, bytes, 'uint8');
      fclose(fid);
    end
    results(end+1) = result('selftest: the message found once in the compiled file', numel(at) == 1);
    [text, passed, failed, brokenError] = selftest_in(broken, saved);

    % No function on the path: the self-check and its table alone (no companion either).
    delete(fullfile(broken, '*MEX.*'));
    rmpath(home);
    [noneText, nonePassed, noneFailed, noneError] = selftest_in(broken, saved);

    % The functions in private/ beside the self-check, which `which` cannot name.
    mkdir(fullfile(broken, 'private'));
    for file = [{['quenlatMEX' ext], 'quenlatMEX.m', ['brastelMEX' ext], 'brastelMEX.m'}, ...
                strcat(companions, '.m')]
      copyfile(fullfile(home, file{1}), fullfile(broken, 'private'));
    end
    rmpath(home);
    [privateText, privatePassed, privateFailed, privateError] = selftest_in(broken, saved);
  unwind_protect_cleanup
    path(saved);
    confirm_recursive_rmdir(false, 'local');
    rmdir(broken, 's');
  end_unwind_protect
  n = numel(expected);
  named = n > 0;
  for i = 1:n
    named = named && ~isempty(strfind(text, sprintf('FAIL quenlatMEX: %s: ended with', expected{i})));
  end
  results(end+1) = result(sprintf('selftest on a broken copy: names the %d failing rows', n), named);
  results(end+1) = result('selftest on a broken copy: counts them', ...
      failed == n && passed == rows - n && ...
      ~isempty(strfind(text, sprintf('\n%d passed, %d failed\n', rows - n, n))));
  results(end+1) = result('selftest on a broken copy: names the copy', ...
      ~isempty(strfind(text, ['quenlatMEX: ' fullfile(broken, ['quenlatMEX' ext])])));
  results(end+1) = result('selftest on a broken copy, no output: ends with an error', ...
      strcmp(brokenError, sprintf('quenlatbrastel_selftest: %d of %d cases failed', n, rows)));
  results(end+1) = result('selftest with no function: every row fails, with an error', ...
      nonePassed == 0 && noneFailed == table_rows && ...
      strcmp(noneError, sprintf('quenlatbrastel_selftest: %d of %d cases failed', table_rows, table_rows)) && ...
      ~isempty(strfind(noneText, 'quenlatMEX: not found on the path, no usage text')));
  private = fullfile(broken, 'private');
  results(end+1) = result('selftest on private copies: names them and passes, with no error', ...
      privatePassed == rows && privateFailed == 0 && isempty(privateError) && ...
      isempty(strfind(privateText, 'not found')) && ...
      ~isempty(strfind(privateText, sprintf('quenlatMEX: %s (private: which cannot name it), release %s', ...
                                            fullfile(private, ['quenlatMEX' ext]), release{1}))) && ...
      ~isempty(strfind(privateText, sprintf('brastelMEX: %s (private: which cannot name it), release %s', ...
                                            fullfile(private, ['brastelMEX' ext]), release{1}))));

  % An M version whose usage text names another release: a warning naming both.
  other = [broken '-release'];
  mkdir(other);
  unwind_protect
    fallback_copy(fullfile(home, 'brastelMEX.m'), other, 'brastelMEX', 'octave');
    file = fullfile(other, 'brastelMEX.m');
    code = fileread(file);
    fid = fopen(file, 'w');
    fwrite(fid, strrep(code, ['quenlatbrastel ' release{1}], 'quenlatbrastel 0.0.1'));
    fclose(fid);
    copyfile(fullfile(home, 'quenlatbrastel_selftest.m'), other);
    copyfile(fullfile(home, 'quenlatbrastel_cases.txt'), other);
    addpath(other);
    clear('brastelMEX', 'quenlatbrastel_selftest');
    lastwarn('');
    evalc('[~, ~] = quenlatbrastel_selftest(''brastelMEX'');');
    [warned, id] = lastwarn();
  unwind_protect_cleanup
    path(saved);
    clear('brastelMEX', 'quenlatbrastel_selftest');
    confirm_recursive_rmdir(false, 'local');
    rmdir(other, 's');
  end_unwind_protect
  results(end+1) = result('selftest: warns of a file of another release', ...
      strcmp(id, 'quenlatbrastel_selftest:release') && ~isempty(strfind(warned, 'release 0.0.1')) && ...
      ~isempty(strfind(warned, release{1})));

  % A table that names both functions and holds no case of either: nothing runs, the
  % companions' rows neither.
  empty = [broken '-empty'];
  mkdir(empty);
  unwind_protect
    copyfile(fullfile(home, 'quenlatbrastel_selftest.m'), empty);
    lines = strsplit(fileread(fullfile(home, 'quenlatbrastel_cases.txt')), "\n");
    keep = true(size(lines));
    inCase = false;
    for i = 1:numel(lines)
      word = strtok(lines{i}, ' ');
      inCase = inCase || strcmp(word, 'case');
      keep(i) = ~inCase;
      inCase = inCase && ~strcmp(word, 'end');
    end
    fid = fopen(fullfile(empty, 'quenlatbrastel_cases.txt'), 'w');
    fputs(fid, strjoin(lines(keep), "\n"));
    fclose(fid);
    [emptyText, emptyPassed, emptyFailed, emptyError] = selftest_in(empty, saved);
  unwind_protect_cleanup
    path(saved);
    confirm_recursive_rmdir(false, 'local');
    rmdir(empty, 's');
  end_unwind_protect
  results(end+1) = result('selftest on a table with no case: 0 passed, 0 failed, and an error', ...
      emptyPassed == 0 && emptyFailed == 0 && any(~keep) && ...
      ~isempty(strfind(emptyText, sprintf('\n0 passed, 0 failed\n'))) && ...
      strcmp(emptyError, 'quenlatbrastel_selftest: no case passed'));

  % A brastelFrames that ends every call with an error of no identifier: each of its rows
  % fails, those that expect outputs too, and no other row.
  stub = [broken '-companion'];
  mkdir(stub);
  unwind_protect
    copyfile(fullfile(home, 'quenlatbrastel_selftest.m'), stub);
    copyfile(fullfile(home, 'quenlatbrastel_cases.txt'), stub);
    fid = fopen(fullfile(stub, 'brastelFrames.m'), 'w');
    fputs(fid, sprintf('function varargout = brastelFrames(varargin)\n  error(''no frames'');\nend\n'));
    fclose(fid);
    [stubText, stubPassed, stubFailed] = selftest_in(stub, saved);
  unwind_protect_cleanup
    path(saved);
    clear('brastelFrames');
    confirm_recursive_rmdir(false, 'local');
    rmdir(stub, 's');
  end_unwind_protect
  framesRows = sum(strncmp({everyRow.name}, 'brastelFrames: ', 15));
  results(end+1) = result('selftest with a companion that fails: every row of it fails', ...
      framesRows > 0 && stubFailed == framesRows && stubPassed == rows - framesRows && ...
      ~isempty(strfind(stubText, 'FAIL brastelFrames: a column: ended with "no frames"')));
end

% The self-check with FOLDER first on the path, the functions read afresh (selftest_output,
% then error_without_output), and the path SAVED again after it.
function [text, passed, failed, message] = selftest_in(folder, saved)
  clear('quenlatMEX', 'brastelMEX', 'quenlatbrastel_selftest');
  addpath(folder);
  [text, passed, failed] = selftest_output();
  message = error_without_output();
  path(saved);
  clear('quenlatMEX', 'brastelMEX', 'quenlatbrastel_selftest');
end

% The error that quenlatbrastel_selftest with no output ends with, '' if none.
function message = error_without_output()
  message = '';
  try
    evalc('quenlatbrastel_selftest');
  catch err
    message = err.message;
  end
end

% What quenlatbrastel_selftest prints, and its counts.
function [text, passed, failed] = selftest_output()
  passed = -1;
  failed = -1;
  text = evalc('[passed, failed] = quenlatbrastel_selftest();');
end
