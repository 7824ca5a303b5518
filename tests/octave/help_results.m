% SPDX-License-Identifier: BSD-3-Clause
function r = help_results(name, usage, phrases)
% `help NAME`, which reads the help file beside the compiled one: it must show the whole
% usage text, then the Notes, which hold each of PHRASES (a cell of texts); the help file's
% first line, its licence line, is not shown, and help begins with the function's name as it
% is called, the usage text's title after it (lookfor reads that line), then the usage text;
% the help text is, line for line, the one Octave reads from that file alone (its first
% comment block, no more of its comments). Four results, for run_suite.
  text = evalc(['help ' name]);
  helpText = get_help_text(name);
  at = strfind(text, usage);
  notes = strfind(text, sprintf('\n NOTES\n'));
  held = ~isempty(notes) && all(cellfun(@(p) any(strfind(text, p) > notes(1)), phrases));
  first = firstLine(text(find(text == "\n", 1):end));
  title = strtrim(regexprep(firstLine(usage), '^\s*\S+', ''));
  r = [result('help text', ~isempty(at)), ...
       result('help begins with the name as called and the title, no licence line', ...
              isempty(strfind(text, 'SPDX-License-Identifier')) && ...
              strncmp(strtrim(first), [name ' '], numel(name) + 1) && ...
              strcmp(strtrim(regexprep(first, '^\s*\S+', '')), title) && ...
              ~isempty(at) && at(1) <= strfind(text, first)(1) + numel(first) + 1), ...
       result('help notes after the usage text', ~isempty(at) && ~isempty(notes) && ...
              notes(1) >= at(1) + numel(usage) - 1 && held), ...
       result('help text as NAME.m alone gives it, line for line', ...
              isequal(strsplit(helpText, "\n"), strsplit(helpOfFile(name), "\n")))];
end

% The help text Octave reads from NAME.m beside the file that runs, with that file alone in a
% folder first on the path.
function text = helpOfFile(name)
  alone = tempname();
  mkdir(alone);
  unwind_protect
    copyfile(fullfile(fileparts(which(name)), [name '.m']), alone);
    addpath(alone);
    clear(name);
    text = get_help_text(name);
  unwind_protect_cleanup
    rmpath(alone);
    clear(name);
    confirm_recursive_rmdir(false, 'local');
    rmdir(alone, 's');
  end_unwind_protect
end

% The first line of TEXT that is not blank.
function line = firstLine(text)
  lines = strsplit(text, "\n");
  line = lines{find(~cellfun(@(l) all(isspace(l)), lines), 1)};
end
