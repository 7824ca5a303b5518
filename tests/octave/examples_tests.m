% SPDX-License-Identifier: BSD-3-Clause
function results = examples_tests(readme, folder)
% The examples as a user pastes them, against the functions first on the path: each
% ```matlab block of the README's *Quick start* (README, its path) that a ```text block
% follows, after "prints", and the Example of the help of each M file in FOLDER that has one
% ("%   Example:" then the code, "%   prints:" then the output, each line indented by two
% more spaces), run in a workspace of its own; what it prints must be the text that
% follows it, line for line.
  results = struct('name', {}, 'ok', {});
  text = fileread(readme);
  start = regexp(text, '(?m)^## Quick start$', 'once');
  stop = regexp(text(start + 1:end), '(?m)^## ', 'once');
  section = text(start:start + stop - 1);
  blocks = regexp(section, '```matlab\n(.*?)```\n\nprints\n\n```text\n(.*?)```', 'tokens');
  results(end+1) = result('README: three quick starts, each at most 15 lines', numel(blocks) == 3 && ...
      all(cellfun(@(b) numel(strfind(b{1}, sprintf('\n'))) <= 15, blocks)));
  for i = 1:numel(blocks)
    [printed, failure] = run_example(blocks{i}{1});
    results(end+1) = result(sprintf('README: quick start %d prints what follows it', i), ...
        compare(sprintf('quick start %d', i), printed, failure, blocks{i}{2}));
  end

  files = dir(fullfile(folder, '*.m'));
  examples = 0;
  for i = 1:numel(files)
    lines = strsplit(fileread(fullfile(folder, files(i).name)), sprintf('\n'));
    at = find(strcmp(lines, '%   Example:'), 1);
    if isempty(at)
      continue;
    end
    code = '';
    k = at + 1;
    while k <= numel(lines) && strncmp(lines{k}, '%     ', 6)
      code = [code lines{k}(7:end) sprintf('\n')];
      k = k + 1;
    end
    expected = '';
    ok = k <= numel(lines) && strcmp(lines{k}, '%   prints:');
    for k = k + 1:numel(lines)
      if ~strncmp(lines{k}, '%     ', 6)
        break;
      end
      expected = [expected lines{k}(7:end) sprintf('\n')];
    end
    [printed, failure] = run_example(code);
    name = files(i).name(1:end - 2);
    results(end+1) = result(['help ' name ': its example prints what it says'], ...
        ok && compare(name, printed, failure, expected));
    examples = examples + 1;
  end
  % The companions' help files have one each, at least.
  results(end+1) = result('help: the companions'' examples ran', examples >= 3);
end

% What CODE prints, run alone, and the message it ended with ('' if none).
function [printed, failure] = run_example(code)
  failure = '';
  try
    printed = evalc(code);
  catch err
    printed = '';
    failure = err.message;
  end
end

function ok = compare(what, printed, failure, expected)
  ok = isempty(failure) && strcmp(printed, expected);
  if ~ok
    printf('%s printed:\n%s%s\nexpected:\n%s', what, printed, failure, expected);
  end
end
