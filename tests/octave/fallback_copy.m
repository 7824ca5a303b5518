% SPDX-License-Identifier: BSD-3-Clause
function fallback_copy(source, folder, name, loop)
% Writes the help file SOURCE (a function's help text and M version) into FOLDER as
% NAME.m, its function line naming NAME, so that it can be called beside the compiled
% function of the same session. With LOOP true, the copy adds its sums in the explicit loop
% that MATLAB runs instead of calling Octave's sum. Fails if SOURCE does not read as
% expected, so that no test runs a copy that is not what it means to test.
  text = fileread(source);
  [~, original] = fileparts(source);
  line = ['function varargout = ' original '(varargin)'];
  if ~strncmp(text, line, numel(line))
    error('fallback_copy: %s does not start with "%s"', source, line);
  end
  text = ['function varargout = ' name '(varargin)' text(numel(line) + 1:end)];
  if loop
    choice = 'fast = exist(''OCTAVE_VERSION'', ''builtin'') ~= 0;';
    if numel(strfind(text, choice)) ~= 1
      error('fallback_copy: %s does not choose its sums in one line "%s"', source, choice);
    end
    text = strrep(text, choice, 'fast = false;');
  end
  if ~exist(folder, 'dir')
    mkdir(folder);
  end
  fid = fopen(fullfile(folder, [name '.m']), 'w');
  fwrite(fid, text);
  fclose(fid);
end
