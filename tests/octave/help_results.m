% SPDX-License-Identifier: BSD-3-Clause
function r = help_results(name, usage, phrase)
% `help NAME`, which reads the help file beside the compiled one: it must show the whole
% usage text, then the Notes, which hold PHRASE. Two results, for run_suite.
  text = evalc(['help ' name]);
  at = strfind(text, usage);
  notes = strfind(text, sprintf('\n NOTES\n'));
  r = [result('help text', ~isempty(at)), ...
       result('help notes after the usage text', ~isempty(at) && ~isempty(notes) && ...
              notes(1) >= at(1) + numel(usage) - 1 && ~isempty(strfind(text, phrase)))];
end
