% SPDX-License-Identifier: BSD-3-Clause
function results = selftest_tests(broken)
% The self-check as a user runs it, against the functions the path resolves: it prints the
% host, the platform and the file each function resolved to, and "N passed, 0 failed" with
% every row of the table that this host can run. With BROKEN (a folder to write into), it
% also runs on a copy of the toolbox folder whose compiled quenlatMEX has one byte of a
% message changed: there it must fail, naming the rows of that message (those the table
% gives it), and say so in its counts.
  results = struct('name', {}, 'ok', {});
  [text, passed, failed] = selftest_output();
  table = quenlatbrastel_selftest('table');
  rows = 0;
  for i = 1:numel(table.functions)
    for c = 1:numel(table.functions{i}.cases)
      rows = rows + isempty(table.functions{i}.cases{c}.testhost);
    end
  end
  results(end+1) = result('selftest: every row passes', ...
      failed == 0 && passed == rows && ~isempty(strfind(text, sprintf('\n%d passed, 0 failed\n', rows))));
  results(end+1) = result('selftest: names the host and the platform', ...
      ~isempty(strfind(text, sprintf('Octave %s on %s\n', version(), computer()))));
  for fn = {'quenlatMEX', 'brastelMEX'}
    results(end+1) = result(['selftest: names the file of ' fn{1}], ...
        ~isempty(strfind(text, sprintf('%s: %s', fn{1}, which(fn{1})))));
  end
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
    clear('quenlatMEX', 'brastelMEX', 'quenlatbrastel_selftest');
    addpath(broken);
    [text, passed, failed] = selftest_output();
    path(saved);
    clear('quenlatMEX', 'brastelMEX', 'quenlatbrastel_selftest');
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
end

% What quenlatbrastel_selftest prints, and its counts.
function [text, passed, failed] = selftest_output()
  passed = -1;
  failed = -1;
  text = evalc('[passed, failed] = quenlatbrastel_selftest();');
end
