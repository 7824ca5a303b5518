% SPDX-License-Identifier: BSD-3-Clause
function results = signatures_tests(file)
% The argument hints of FILE (resources/functionSignatures.json) fit the functions first on
% the path: every argument that an input's type admits is taken. From a call that works,
% each input in turn is replaced by values of each class and shape its type names (of
% "numeric" double, single and int32; "column" a column; "vector" a row and a column; "2d"
% a matrix of two columns; no size attribute a matrix and an array of three dimensions; of
% "choices" each value), and the call must return every output, printing nothing; each
% output is of the class and shape its type names.
  results = struct('name', {}, 'ok', {});
  hints = jsondecode(fileread(file));
  calls = struct('quenlatMEX', {{[1 10; 2 20; 3 30; 4 50], 3}}, ...
                 'brastelMEX', {{(1:7)', 3, 2, [0.5; 1; 2], 3}}, ...
                 'brastelFrames', {{(1:7)', 3, 2, [0.5; 1; 2]}}, ...
                 'brastelFrameCount', {{7, 3, 2}}, ...
                 'quenlatOmitNaN', {{[1 10; NaN 20; 3 30; 4 50], 3}});
  names = setdiff(fieldnames(hints), {'_schemaVersion', 'x_schemaVersion'});
  results(end+1) = result('signatures: a member for each function and companion', ...
      isequal(sort(names(:)), sort(fieldnames(calls))));
  for f = names'
    name = f{1};
    if ~isfield(calls, name)
      continue;
    end
    member = hints.(name);
    base = calls.(name);
    outputs = member.outputs;
    for i = 1:numel(member.inputs)
      input = member.inputs(i);
      if iscell(member.inputs)
        input = member.inputs{i};
      end
      variants = admitted(base{i}, input.type);
      taken = true;
      for k = 1:numel(variants)
        args = base;
        args{i} = variants{k};
        why = call(name, args, outputs);
        if ~isempty(why)
          printf('%s: %s as %s: %s\n', name, input.name, shape(variants{k}), why);
          taken = false;
        end
      end
      results(end+1) = result(sprintf('signatures: %s %s: what [%s] admits is taken', name, ...
                                      input.name, strjoin(input.type', ', ')), taken && ~isempty(variants));
    end
  end
end

% Values of each class and shape that TYPE admits, made from V.
function values = admitted(v, type)
  type = cellstr(type);
  classes = {@double};
  if any(strcmp(type, 'numeric'))
    classes = {@double, @single, @int32};
  end
  if any(strcmp(type, 'scalar'))
    shapes = {v};
  elseif any(strcmp(type, 'column'))
    shapes = {v(:)};
  elseif any(strcmp(type, 'vector'))
    shapes = {v(:), v(:)'};
  elseif any(strcmp(type, '2d'))
    shapes = {[v(:) v(:)]};
  else
    shapes = {[v(:) v(:)], reshape([v(:) v(:) v(:) v(:)], numel(v), 2, 2)};
  end
  choices = regexp(strjoin(type', ' '), 'choices=\{([^}]*)\}', 'tokens', 'once');
  if ~isempty(choices)
    shapes = num2cell(str2double(strsplit(choices{1}, ',')));
  end
  values = {};
  for c = 1:numel(classes)
    for s = 1:numel(shapes)
      values{end + 1} = classes{c}(shapes{s});
    end
  end
end

% '' when NAME(ARGS{:}) returns every output of OUTPUTS, of its type, printing nothing.
function why = call(name, args, outputs)
  why = '';
  n = numel(outputs);
  outs = cell(1, n);
  try
    printed = evalc('[outs{:}] = feval(name, args{:});');
  catch err
    why = ['ended with "' err.message '"'];
    return;
  end
  if ~isempty(printed)
    why = 'printed text (the usage text?)';
    return;
  end
  for k = 1:n
    type = cellstr(outputs(k).type);
    o = outs{k};
    if ~strcmp(class(o), type{1}) || (any(strcmp(type, 'scalar')) && ~isscalar(o)) || ...
       (any(strcmp(type, '2d')) && ndims(o) ~= 2)
      why = sprintf('output %s is a %s %s, not [%s]', outputs(k).name, shape(o), class(o), ...
                    strjoin(type', ', '));
      return;
    end
  end
end

function text = shape(v)
  text = [sprintf('%dx', size(v)(1:end - 1)) sprintf('%d %s', size(v)(end), class(v))];
end
