% SPDX-License-Identifier: BSD-3-Clause
function [nPassed, nFailed, results] = quenlatbrastel_selftest(names)
% quenlatbrastel_selftest  Check quenlatMEX and brastelMEX, as this host loads them.
%
%   quenlatbrastel_selftest runs every case of the toolbox's case table against the
%   functions quenlatMEX and brastelMEX that this host resolves (a compiled file, or the
%   M version in the help file where the folder holds no compiled file for this host), and
%   prints one line for each case that fails, then the host, the platform, the file each
%   function resolved to, and "N passed, M failed". The table (quenlatbrastel_cases.txt,
%   beside this file) holds each call's inputs and what it must print, raise and return,
%   every output by its bits; only where two different NaNs meet may any NaN come out, and a
%   NaN made by an invalid operation must be the processor's own.
%
%   Called with no output, it then ends with an error when any case failed or none passed,
%   so that a batch job fails with it:  octave --eval quenlatbrastel_selftest  or
%   matlab -batch quenlatbrastel_selftest  exits with a non-zero status.
%
%   For each function it also prints the release that built the file, as the file's usage
%   text names it, and warns when that is not the release of the case table.
%
%   quenlatbrastel_selftest(NAME) checks one function, NAME 'quenlatMEX' or 'brastelMEX'.
%   [passed, failed] = quenlatbrastel_selftest(...) prints the same report and returns the
%   counts, with no error whatever they are (passed = ... returns the first alone), and
%   [passed, failed, results] = ... returns one struct per case (name, ok, why) too and
%   prints nothing. table = quenlatbrastel_selftest('table') returns the table as read.
%   In Octave, pkg test quenlatbrastel runs it too (the test block at the end of this file).
%
%   Please report a failing case with all that it prints.

% Copyright (c) 2026, the quenlatbrastel authors
% SPDX-License-Identifier: BSD-3-Clause

  here = fileparts(mfilename('fullpath'));
  table = readTable(fullfile(here, 'quenlatbrastel_cases.txt'));
  if nargin < 1
    names = {'quenlatMEX', 'brastelMEX'};
  elseif strcmp(names, 'table')
    nPassed = table;
    return;
  elseif ischar(names)
    names = {names};
  end
  quiet = nargout >= 3;

  % The M version warns once that it is one; that warning would be printed text here.
  state = warning('off', 'quenlatbrastel:mFallback');
  results = struct('name', {}, 'ok', {}, 'why', {});
  skipped = 0;
  resolved = {};
  try
    for k = 1:numel(names)
      f = findFunction(table, names{k});
      [where, release] = describe(f.name, here);
      expected = releaseOf(f.usage);
      resolved{end + 1} = sprintf('%s: %s, %s', f.name, where, release);
      if ~quiet && ~strcmp(release, ['release ' expected])
        warning('quenlatbrastel_selftest:release', ...
                'quenlatbrastel_selftest: %s: the file is not of release %s, that of the case table (%s)', ...
                f.name, expected, release);
      end
      ran = 0;
      for c = 1:numel(f.cases)
        one = f.cases{c};
        if ~isempty(one.testhost)
          skipped = skipped + 1;
          continue;
        end
        ran = ran + 1;
        why = runCase(f, one);
        results(end + 1) = struct('name', [f.name ': ' one.name], 'ok', isempty(why), 'why', why);
        if ~isempty(why) && ~quiet
          fprintf('FAIL %s: %s: %s\n', f.name, one.name, why);
        end
      end
      % The companions over this function, each row against the function's own results,
      % where the function runs (its own rows say why not), the table held cases of it that
      % ran (a table without them is no install to check), and the companion is found.
      if ran == 0
        continue;
      end
      try
        rows = companionCases(f.name);
      catch
        rows = [];
      end
      for c = 1:numel(rows)
        one = rows(c);
        found = companionFile(one.call, here);
        if c == 1 || ~strcmp(one.call, rows(c - 1).call)
          resolved{end + 1} = sprintf('%s: %s', one.call, found);
        end
        if isempty(found)
          resolved{end} = sprintf('%s: not found on the path (its %d cases are not run)', ...
                                  one.call, sum(strcmp({rows.call}, one.call)));
          continue;
        end
        why = runCompanion(one);
        results(end + 1) = struct('name', [one.call ': ' one.name], 'ok', isempty(why), 'why', why);
        if ~isempty(why) && ~quiet
          fprintf('FAIL %s: %s: %s\n', one.call, one.name, why);
        end
      end
    end
  catch err
    warning(state);
    rethrow(err);
  end
  warning(state);

  nFailed = 0;
  for i = 1:numel(results)
    nFailed = nFailed + ~results(i).ok;
  end
  nPassed = numel(results) - nFailed;
  if ~quiet
    fprintf('%s on %s\n', hostName(), computer());
    for i = 1:numel(resolved)
      fprintf('%s\n', resolved{i});
    end
    if skipped > 0
      fprintf(['(%d more cases of the table are for the toolbox''s own test host alone, which ' ...
               'can refuse to create a matrix: no other host runs them, and this install ' ...
               'lacks nothing)\n'], skipped);
    end
    fprintf('%d passed, %d failed\n', nPassed, nFailed);
  end
  if nargout == 0
    clear nPassed;
    % A batch job (octave --eval, matlab -batch) fails with this error.
    if nFailed > 0
      error('quenlatbrastel_selftest: %d of %d cases failed', nFailed, numel(results));
    elseif isempty(results)
      error('quenlatbrastel_selftest: no case passed');
    end
  end
end

function name = hostName()
  if exist('OCTAVE_VERSION', 'builtin') ~= 0
    name = ['Octave ' version()];
  else
    name = ['MATLAB ' version()];
  end
end

% The file the host calls for NAME, and whether it is the M version; then the release its
% usage text names ('release 1.3.0'), or why there is none.
function [text, release] = describe(name, here)
  text = which(name);
  if isempty(text)
    % which names no private function: one in private/ beside this file is called all the
    % same, in the host's order (Octave takes a .oct before a .mex).
    folder = fullfile(here, 'private');
    files = {[name '.' mexext()], [name '.m']};
    if exist('OCTAVE_VERSION', 'builtin') ~= 0
      files = [{[name '.oct']}, files];
    end
    for file = files
      if isempty(text) && exist(fullfile(folder, file{1}), 'file')
        text = [fullfile(folder, file{1}) ' (private: which cannot name it)'];
      end
    end
  end
  if numel(text) > 2 && strcmp(text(end - 1:end), '.m')
    text = [text ' (the M version: no compiled file for this host there)'];
  end
  % A call with no input prints the usage text, whose attribution line names the release.
  message = '';
  printed = evalc('try, feval(name); catch err, message = err.message; end');
  version = releaseOf(printed);
  if ~isempty(version)
    release = ['release ' version];
  elseif isempty(printed)
    release = sprintf('no usage text (%s)', message);
  else
    release = 'a release before 1.3.0 (its usage text names none)';
  end
  if isempty(text)
    if isempty(printed)
      text = 'not found on the path';
    else
      text = 'found, but which cannot name its file';
    end
  end
end

% The release that a usage text names: '1.3.0' in "... quenlatbrastel 1.3.0, ...", else ''.
function version = releaseOf(usage)
  version = regexp(usage, 'quenlatbrastel (\d+(?:\.\d+)+)', 'tokens', 'once');
  if isempty(version)
    version = '';
  else
    version = version{1};
  end
end

function f = findFunction(table, name)
  for i = 1:numel(table.functions)
    if strcmp(table.functions{i}.name, name)
      f = table.functions{i};
      return;
    end
  end
  error('quenlatbrastel_selftest: no function %s in the table', name);
end

% ---- The companions -------------------------------------------------------------------------

% The rows of the companions over the function NAME: a call (the companion, its inputs, the
% outputs asked for) and either the outputs it must return, bit for bit (made by the
% compiled function itself, or known), or the identifier of the error that must end it.
function rows = companionCases(name)
  rows = struct('call', {}, 'name', {}, 'inputs', {}, 'outputs', {}, 'error', {});
  if strcmp(name, 'brastelMEX')
    w = [0.5; 1; 2];
    x = (1:7)';
    gap = [1; 2; NaN; 4; 5; 6; 7];
    rows = [rows
      companionRow('brastelFrames', 'a column', {x, 3, 2, w}, {brastelMEX(x, 3, 2, w, 3), 3})
      companionRow('brastelFrames', 'a row, a row window', {x', 3, 2, w'}, {brastelMEX(x, 3, 2, w, 3), 3})
      companionRow('brastelFrames', 'int16 data, single sizes', {int16(x), single(3), single(2), w}, ...
                   {brastelMEX(x, 3, 2, w, 3), 3})
      companionRow('brastelFrames', 'NaN at a gap, under a zero of the window', {gap, 3, 1, [1; 1; 0]}, ...
                   {brastelMEX(gap, 3, 1, [1; 1; 0], 5), 5})
      companionRow('brastelFrames', 'the frame length in seconds', {x, 0.025, 2, w}, 'blockSize')
      companionRow('brastelFrames', 'a size made by float arithmetic', {x, 3 - eps(3), 2, w}, 'blockSize')
      companionRow('brastelFrames', 'the overlap fraction as the hop', {x, 3, 0.5, w}, 'hopSize')
      companionRow('brastelFrames', 'a hop of 0', {x, 3, 0, w}, 'hopSize')
      companionRow('brastelFrames', 'a window longer than the frame', {x, 3, 2, [w; 1]}, 'window')
      companionRow('brastelFrames', 'a frame longer than the signal', {x, 8, 2, ones(8, 1)}, 'blockSize')
      companionRow('brastelFrames', 'nFrames given', {x, 3, 2, w, 3}, 'arguments')
      companionRow('brastelFrames', 'two channels', {[x x], 3, 2, w}, 'input')
      companionRow('brastelFrameCount', 'a day of one-hour windows', {8640000, 360000, 180000}, {47})
      companionRow('brastelFrameCount', 'near 2^31', {2^31 + 5, 2^31 - 1, 3}, {3})
      companionRow('brastelFrameCount', 'single sizes', {single(16777216), single(400), single(160)}, {104856})
      companionRow('brastelFrameCount', 'the hop in seconds', {8640000, 360000, 0.01}, 'hopSize')];
  elseif strcmp(name, 'quenlatMEX')
    x = [1 10 7; NaN 20 8; 3 NaN 9; 5 40 1e6];
    [c, mu] = quenlatMEX(x(:, 3), 1);
    [z, v] = quenlatMEX(c, 2);
    [c1, mu1] = quenlatMEX([1; 3; 5], 1);
    [z1, v1] = quenlatMEX(c1, 2);
    [c2, mu2] = quenlatMEX([10; 20; 40], 1);
    [z2, v2] = quenlatMEX(c2, 2);
    out = [z1(1) z2(1) z(1); NaN z2(2) z(2); z1(2) NaN z(3); z1(3) z2(3) z(4)];
    [c0, mu0] = quenlatMEX(zeros(0, 1), 1);
    [~, v0] = quenlatMEX(c0, 2);
    rows = [rows
      companionRow('quenlatOmitNaN', 'two calls on the kept samples', {x}, {out, [mu1 mu2 mu; v1 v2 v]})
      companionRow('quenlatOmitNaN', 'mode 1', {x, 1}, ...
                   {[c1(1) c2(1) c(1); NaN c2(2) c(2); c1(2) NaN c(3); c1(3) c2(3) c(4)], [mu1 mu2 mu]})
      companionRow('quenlatOmitNaN', 'a channel all NaN', {[NaN; NaN]}, {[NaN; NaN], [mu0; v0]})
      companionRow('quenlatOmitNaN', 'normFlag 1.5', {x, 1.5}, 'normFlag')];
  end
end

function row = companionRow(call, name, inputs, expected)
  row = struct('call', call, 'name', name, 'inputs', {inputs}, 'outputs', {{}}, 'error', '');
  if ischar(expected)
    row.error = ['quenlatbrastel:' expected];
  else
    row.outputs = expected;
  end
end

% The file of the companion NAME, on the path or in private/ beside the self-check; '' if
% there is none.
function file = companionFile(name, here)
  file = which(name);
  if isempty(file) && exist(fullfile(here, 'private', [name '.m']), 'file')
    file = [fullfile(here, 'private', [name '.m']) ' (private: which cannot name it)'];
  end
end

% '' when the companion's call does what the row expects, else what went wrong.
function why = runCompanion(row)
  why = '';
  outs = cell(1, max(numel(row.outputs), 1));
  try
    [outs{:}] = feval(row.call, row.inputs{:});
  catch err
    % A row that expects outputs fails on any error, one without an identifier too.
    if isempty(row.error) || ~strcmp(err.identifier, row.error)
      why = sprintf('ended with "%s" (%s)', err.message, err.identifier);
    end
    return;
  end
  if ~isempty(row.error)
    why = sprintf('returned, expected the error %s', row.error);
    return;
  end
  for k = 1:numel(row.outputs)
    a = outs{k};
    e = row.outputs{k};
    if ~isa(a, 'double') || ~isequal(size(a), size(e)) || ...
       ~isequal(typecast(a(:), 'uint32'), typecast(e(:), 'uint32'))
      why = sprintf('output %d is not the bits expected', k);
      return;
    end
  end
end

% ---- One case ------------------------------------------------------------------------------

% '' when the call does what the case expects, else what went wrong.
function why = runCase(f, c)
  why = '';
  [printed, message, outs, nSet] = callFunction(f.name, c.inputs, c.nlhs);
  expectedPrinted = '';
  if c.usage
    expectedPrinted = f.usage;
  end
  if ~strcmp(printed, expectedPrinted)
    why = sprintf('printed "%s", expected "%s"', shown(printed), shown(expectedPrinted));
    return;
  end
  if ~isempty(c.error)
    expected = c.error;
    if exist('OCTAVE_VERSION', 'builtin') ~= 0
      expected = [f.name ': ' c.error];
    end
    if ~strcmp(message, expected)
      why = sprintf('ended with "%s", expected the error "%s"', message, expected);
    end
    return;
  end
  % Outputs requested but not set (the usage text alone): the host may raise its own error
  % about them, in its own words, but none of the function's messages.
  if ~isempty(message)
    own = false;
    for i = 1:numel(f.messages)
      own = own || ~isempty(strfind(message, f.messages{i}));
    end
    if own || numel(c.outputs) >= max(c.nlhs, 1)
      why = sprintf('ended with "%s", expected a normal return', message);
      return;
    end
  end
  if nSet < numel(c.outputs)
    why = sprintf('set %d outputs, expected %d', nSet, numel(c.outputs));
    return;
  end
  for s = 1:numel(c.outputs)
    why = compareOutput(outs{s}, c.outputs{s});
    if ~isempty(why)
      why = sprintf('output %d: %s', s, why);
      return;
    end
  end
end

% Calls NAME with the inputs and nlhs outputs; what it printed, the message it ended with
% ('' if none), the outputs and how many of them were set.
function [printed, message, outs, nSet] = callFunction(name, inputs, nlhs)
  message = '';
  outs = cell(1, max(nlhs, 1));
  nSet = 0;
  if nlhs == 0
    % With no output requested a value the function sets goes to ans.
    printed = evalc('try, feval(name, inputs{:}); catch err, message = err.message; end');
    if exist('ans', 'var')
      outs{1} = ans;
      nSet = 1;
    end
  else
    printed = evalc('try, [outs{1:nlhs}] = feval(name, inputs{:}); catch err, message = err.message; end');
    if isempty(message)
      nSet = nlhs;
    end
  end
end

% '' when actual has the size and the bits of the expected output.
function why = compareOutput(actual, o)
  why = '';
  if ~isa(actual, 'double') || ~isreal(actual) || issparse(actual)
    why = sprintf('of class %s, expected a real, full double matrix', class(actual));
    return;
  end
  if ~isequal(size(actual), [o.rows o.cols])
    why = sprintf('%s, expected %dx%d', mat2str(size(actual)), o.rows, o.cols);
    return;
  end
  if o.rows * o.cols == 0
    return;
  end
  a = typecast(reshape(actual, 1, []), 'uint32');
  e = typecast(reshape(o.values, 1, []), 'uint32');
  same = a(1:2:end) == e(1:2:end) & a(2:2:end) == e(2:2:end);
  % Where two NaN payloads meet, any NaN; where an invalid operation made the NaN, this
  % processor's own (0/0).
  same(o.meet) = isnan(actual(o.meet));
  zero = 0;
  made = typecast(zero / zero, 'uint32');
  same(o.made) = a(2 * o.made - 1) == made(1) & a(2 * o.made) == made(2);
  bad = find(~same, 1);
  if ~isempty(bad)
    why = sprintf('element %d (of %d) has the bits %s, expected %s', bad, numel(same), ...
                  bitsText(a(2 * bad - 1:2 * bad)), bitsText(e(2 * bad - 1:2 * bad)));
  end
end

function text = bitsText(words)
  text = sprintf('%08x%08x', double(words(2)), double(words(1)));
end

function text = shown(s)
  text = strrep(strrep(s, char(10), '\n'), char(9), '\t');
  if numel(text) > 60
    text = [text(1:57) '...'];
  end
end

% ---- The table as data ----------------------------------------------------------------------
% See the header of the file: a line per item, doubles as 16 hexadecimal digits of their bits.

function table = readTable(file)
  fid = fopen(file, 'r');
  if fid < 0
    error('quenlatbrastel_selftest: cannot read the case table %s', file);
  end
  table = struct('functions', {{}});
  try
    line = fgetl(fid);
    if ~ischar(line) || ~strcmp(line, 'quenlatbrastel case table 1')
      error('quenlatbrastel_selftest: %s is not a case table this function reads', file);
    end
    f = [];
    c = [];
    line = fgetl(fid);
    while ischar(line)
      [word, rest] = strtok(line, ' ');
      if ~isempty(rest)
        rest = rest(2:end);
      end
      switch word
        case 'function'
          if ~isempty(f)
            table.functions{end + 1} = f;
          end
          f = struct('name', rest, 'usage', '', 'messageIds', {{}}, 'messages', {{}}, ...
                     'cases', {{}});
        case 'usage'
          f.usage = unescaped(rest);
        case 'message'
          [id, text] = strtok(rest, ' ');
          f.messageIds{end + 1} = id;
          f.messages{end + 1} = text(2:end);
        case 'case'
          c = struct('name', rest, 'nlhs', 1, 'inputs', {{}}, 'usage', false, 'error', '', ...
                     'outputs', {{}}, 'testhost', '');
        case 'nlhs'
          c.nlhs = str2double(rest);
        case 'input'
          c.inputs{end + 1} = readInput(fid, rest);
        case 'printed'
          c.usage = strcmp(rest, 'usage');
        case 'error'
          c.error = rest;
        case 'returned'
        case 'output'
          [rows, cols, values] = readData(fid, rest);
          c.outputs{end + 1} = struct('rows', rows, 'cols', cols, 'values', values, ...
                                      'meet', [], 'made', []);
        case 'nan'
          [kind, indices] = strtok(rest, ' ');
          at = sscanf(indices, '%f')' + 1;
          if strcmp(kind, 'meet')
            c.outputs{end}.meet = at;
          else
            c.outputs{end}.made = at;
          end
        case 'testhost'
          c.testhost = rest;
        case 'end'
          f.cases{end + 1} = c;
        otherwise
          error('quenlatbrastel_selftest: %s: cannot read the line "%s"', file, line);
      end
      line = fgetl(fid);
    end
    if ~isempty(f)
      table.functions{end + 1} = f;
    end
  catch err
    fclose(fid);
    rethrow(err);
  end
  fclose(fid);
end

% An input: CLASS ROWS COLS COMPLEX SPARSE DATA.
function a = readInput(fid, rest)
  [cls, rest] = strtok(rest, ' ');
  numbers = sscanf(rest, '%f %f %f %f', 4);
  [~, rest] = strtok(rest, ' ');
  [~, rest] = strtok(rest, ' ');
  [~, rest] = strtok(rest, ' ');
  [~, rest] = strtok(rest, ' ');
  [rows, cols, values] = readData(fid, sprintf('%.0f %.0f%s', numbers(1), numbers(2), rest));
  switch cls
    case 'double'
      a = values;
    case 'logical'
      a = logical(values);
    case 'char'
      a = char(values);
    case 'cell'
      a = cell(rows, cols);
    case 'struct'
      a = repmat(struct(), rows, cols);
    otherwise
      a = cast(values, cls);
  end
  if numbers(3)
    a = complex(a, zeros(rows, cols));
  end
  if numbers(4)
    a = sparse(a);
  end
end

% ROWS COLS empty|zeros|columns, then for columns one line per column.
function [rows, cols, values] = readData(fid, rest)
  sizes = sscanf(rest, '%f %f', 2);
  rows = sizes(1);
  cols = sizes(2);
  [~, rest] = strtok(rest, ' ');
  [~, rest] = strtok(rest, ' ');
  kind = strtok(rest, ' ');
  if ~strcmp(kind, 'columns')
    values = zeros(rows, cols);
    return;
  end
  values = zeros(rows, cols);
  for j = 1:cols
    line = fgetl(fid);
    [period, words] = strtok(line, ' ');
    p = str2double(period);
    h = reshape([words(2:end) ' '], 17, p);
    hi = hex2dec(h(1:8, :)');
    lo = hex2dec(h(9:16, :)');
    column = typecast(uint32(reshape([lo'; hi'], 1, [])), 'double');
    column = repmat(column, 1, ceil(rows / p));
    values(:, j) = column(1:rows)';
  end
end

function s = unescaped(text)
  s = '';
  i = 1;
  while i <= numel(text)
    ch = text(i);
    if ch == '\' && i < numel(text)
      i = i + 1;
      switch text(i)
        case 'n'
          ch = char(10);
        case 't'
          ch = char(9);
        otherwise
          ch = text(i);
      end
    end
    s(end + 1) = ch;
    i = i + 1;
  end
end

% pkg test runs the whole table against the functions Octave loads, as a user's call does.
%!test
%! [passed, failed] = quenlatbrastel_selftest ();
%! assert (failed, 0);
%! assert (passed > 0);
