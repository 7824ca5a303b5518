% SPDX-License-Identifier: BSD-3-Clause
function fallback_copy(source, folder, name, as)
% Writes the help file SOURCE (a function's help text and M version) into FOLDER as
% NAME.m, its function line naming NAME, so that it can be called beside the compiled
% function of the same session. AS chooses what the copy runs: 'octave' what Octave runs;
% 'loop' the same with the sums added in the explicit loop that MATLAB runs instead of
% Octave's sum; 'matlab' all that MATLAB runs (the loop, errors without the function's name
% in front, MATLAB's warning). Fails if SOURCE does not read as expected, so that no test
% runs a copy that is not what it means to test.
  text = fileread(source);
  [~, original] = fileparts(source);
  % The licence line and a blank line, then the function line.
  licence = sprintf('%% SPDX-License-Identifier: BSD-3-Clause\n\n');
  if strncmp(text, licence, numel(licence))
    text = text(numel(licence) + 1:end);
  else
    licence = '';
  end
  line = ['function varargout = ' original '(varargin)'];
  if ~strncmp(text, line, numel(line))
    error('fallback_copy: %s does not start with "%s"', source, line);
  end
  text = [licence 'function varargout = ' name '(varargin)' text(numel(line) + 1:end)];
  octave = 'exist(''OCTAVE_VERSION'', ''builtin'') ~= 0';
  switch as
    case 'octave'
    case 'loop'
      choice = ['fast = ' octave ';'];
      if numel(strfind(text, choice)) ~= 1
        error('fallback_copy: %s does not choose its sums in one line "%s"', source, choice);
      end
      text = strrep(text, choice, 'fast = false;');
    case 'matlab'
      if numel(strfind(text, octave)) < 2
        error('fallback_copy: %s does not ask "%s" where it expects to', source, octave);
      end
      text = strrep(text, octave, 'false');
    otherwise
      error('fallback_copy: no such copy "%s"', as);
  end
  if ~exist(folder, 'dir')
    mkdir(folder);
  end
  fid = fopen(fullfile(folder, [name '.m']), 'w');
  fwrite(fid, text);
  fclose(fid);
end
