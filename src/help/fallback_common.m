% SPDX-License-Identifier: BSD-3-Clause
% The conventions both M versions share with the compiled entry points: how the host
% reports an error, reads a size and reads a scalar parameter (and which arrays may be one),
% which arrays count as real double data, how a message takes its numbers, and the one
% warning that says this is the M version.

% On the first call in a session: this is the M version, and how to get a compiled one
% (from the sources in the folder's src/, which the toolbox archive holds; in a folder of
% one's own where this one is read-only), or, where a compiled copy lies further down the
% path (an installed package, say), which it is and how to put it first, or, where the
% folder holds the compiled file itself (the M file was run or sourced by its path), that
% clear NAME gives it back. The notice is
% shown alone, without the stack of calls that led to it; the user's backtrace setting is
% back as it was afterwards. warning('off', 'quenlatbrastel:mFallback') turns it off.
function fallbackWarning(name, sources)
  persistent warned
  if ~isempty(warned)
    return;
  end
  warned = true;
  folder = fileparts(mfilename('fullpath'));
  if exist(fullfile(folder, 'src'), 'dir')
    flags = '-Isrc/mexapi';
    sources = regexprep(sources, '(\S+)', 'src/$1');
    where = 'in that folder, whose src holds the sources (README.md there tells more)';
  else
    flags = '-Imexapi';
    where = 'in the src folder of a clone of the toolbox sources (README.md there tells more)';
  end
  if exist('OCTAVE_VERSION', 'builtin') ~= 0
    build = ['pkg install the quenlatbrastel package, which compiles it, or run ' ...
             'mkoctfile --mex ' flags ' ' sources];
  else
    build = ['run mex ' flags ' ' sources];
  end
  if ~folderWritable(folder)
    where = [where '; this folder is read-only: build in a folder of your own (copy the ' ...
             'sources there), or ask the administrator to install the package'];
  end
  here = compiledIn(name, folder);
  shadowed = compiledFurtherDown(name, folder);
  backtrace = warning('query', 'backtrace');
  warning('off', 'backtrace');
  try
    if ~isempty(here)
      warning('quenlatbrastel:mFallback', ['%s runs as M code, although %s is there: this ' ...
              'session took the function from its M file (run or source of %s.m), and ' ...
              'keeps it. The results are the same to the bit, only slower. clear %s ' ...
              'gives back the compiled one.'], name, here, name, name);
    elseif ~isempty(shadowed)
      warning('quenlatbrastel:mFallback', ['%s runs as M code: %s, first on the path, holds ' ...
              'no compiled file for this host, and shadows the compiled %s. The results are ' ...
              'the same to the bit, only slower. To call the compiled one, put its folder ' ...
              'first: addpath(''%s''), then clear %s.'], ...
              name, folder, shadowed, fileparts(shadowed), name);
    else
      warning('quenlatbrastel:mFallback', ['%s runs as M code: %s holds no compiled file for ' ...
              'this host. The results are the same to the bit, only slower. For a compiled ' ...
              'one, %s %s.'], name, folder, build, where);
    end
  catch err
    warning(backtrace.state, 'backtrace');
    rethrow(err);
  end
  warning(backtrace.state, 'backtrace');
end

% The compiled file of the function name that the host would call, in the first folder of the
% path after folder that holds one ('' if none).
function file = compiledFurtherDown(name, folder)
  file = '';
  folders = strsplit(path(), pathsep());
  after = false;
  for i = 1:numel(folders)
    if after
      file = compiledIn(name, folders{i});
      if ~isempty(file)
        return;
      end
    end
    after = after || strcmp(folders{i}, folder);
  end
end

% The compiled file of the function name in folder that the host would call ('' if none):
% NAME.mexext, and in Octave first NAME.oct, which Octave takes before a .mex of the same
% folder.
function file = compiledIn(name, folder)
  file = '';
  kinds = {['.' mexext()]};
  if exist('OCTAVE_VERSION', 'builtin') ~= 0
    kinds = [{'.oct'}, kinds];
  end
  for k = 1:numel(kinds)
    candidate = fullfile(folder, [name kinds{k}]);
    if exist(candidate, 'file')
      file = candidate;
      return;
    end
  end
end

% True where the user may write into folder (where a build there can write its file).
function ok = folderWritable(folder)
  [found, attributes] = fileattrib(folder);
  ok = ~found || isequal(attributes.UserWrite, 1);
end

% mexErrMsgTxt: Octave puts the function's name before the message, MATLAB does not.
function hostError(name, message)
  if exist('OCTAVE_VERSION', 'builtin') ~= 0
    message = [name ': ' message];
  end
  error('%s', message);
end

% mxGetM and mxGetN: the row count, and the column count with every further dimension
% folded into it.
function [m, n] = hostSize(a)
  dims = builtin('size', a);
  m = dims(1);
  n = prod(dims(2:end));
end

% True for a real, full (not sparse) array of class double.
function ok = isRealDouble(a)
  ok = isa(a, 'double') && isreal(a) && ~issparse(a);
end

% mxGetScalar(a), truncated toward zero to a 32-bit signed integer; NaN, the infinities and
% every value whose truncation lies outside the 32-bit range give -2147483648. a must be
% numeric or logical and hold at least one element, else the call ends with the message id
% (as the compiled function's check). The host reads the first element (its real part), and
% of a sparse array the first stored (nonzero) element, or 0 when it stores none; x is the
% double read, for a message that says what is wrong with it.
function [value, x] = scalarArgument(a, name, id)
  if ~(isnumeric(a) || islogical(a)) || isempty(a)
    hostError(name, errorText(id));
  end
  if issparse(a)
    stored = nonzeros(a);
    if isempty(stored)
      x = 0;
    else
      x = real(double(stored(1)));
    end
  else
    x = real(double(a(1)));
  end
  if x > -2147483649 && x < 2147483648
    value = fix(x);
  else
    value = -2147483648;
  end
end

% text with each %u replaced by the next of values (nonnegative integers of class int64) in
% decimal, every digit exact, as the compiled function's messageWithNumbers.
function text = messageWithNumbers(text, values)
  for k = 1:numel(values)
    at = strfind(text, '%u');
    v = values{k};
    digits = '';
    ten = int64(10);
    while true
      q = idivide(v, ten);
      digits = [char(48 + double(v - q * ten)) digits];
      v = q;
      if v == 0
        break;
      end
    end
    text = [text(1:at(1) - 1) digits text(at(1) + 2:end)];
  end
end

% text with its %v replaced by the double x as the compiled function's messageWithValue
% shows it: NaN, Inf, -Inf, the truncation toward zero in decimal while its magnitude is
% below 2^53, else "9007199254740992 or more" ("-9007199254740992 or less").
function text = messageWithValue(text, x)
  limit = 9007199254740992;
  if isnan(x)
    shown = 'NaN';
  elseif isinf(x)
    shown = 'Inf';
    if x < 0
      shown = '-Inf';
    end
  elseif x >= limit
    shown = '9007199254740992 or more';
  elseif x <= -limit
    shown = '-9007199254740992 or less';
  else
    shown = messageWithNumbers('%u', {int64(fix(abs(x)))});
    if x <= -1
      shown = ['-' shown];
    end
  end
  at = strfind(text, '%v');
  if ~isempty(at)
    text = [text(1:at(1) - 1) shown text(at(1) + 2:end)];
  end
end
