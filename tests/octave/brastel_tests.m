% SPDX-License-Identifier: BSD-3-Clause
function results = brastel_tests()
% brastelMEX as Octave calls it: every row of the case table (table_results), then what
% only Octave shows: the host's own error after the usage text, arrays only Octave makes,
% and `help`. Octave prefixes an error raised by a MEX function with the function's name.
  usage = table_text('brastelMEX', 'usage');
  typemsg = ['brastelMEX: ' table_text('brastelMEX', 'notRealSignal')];
  windowmsg = ['brastelMEX: ' table_text('brastelMEX', 'windowTooShort')];
  x = (1:7)';
  w = [0.5; 1; 2];
  results = table_results('brastelMEX');

  % Two outputs requested: the usage text, then the host's own error for the output it did
  % not get (none of the function's messages).
  [p, m] = capture(@() brastelMEX(x, 3, 2, w, 3), 2);
  results(end+1) = result('two outputs', strcmp(p, usage) && isempty(strfind(m, typemsg(13:end))));

  % Arrays with no numeric data that only Octave makes here (the table has a cell): Octave
  % ends the whole session when a MEX function asks a function handle or an object for its
  % data, so the window is only asked when it is real double data; where nothing is
  % computed it is not needed at all.
  opaque = {'function handle', @sin; 'object', containers.Map()};
  for i = 1:rows(opaque)
    o = opaque{i, 2};
    results(end+1) = result(['block 0, ' opaque{i, 1} ' window'], ...
                            samebits(brastelMEX(x, 0, 1, o, 3), zeros(0, 3)));
    [p, m] = capture(@() brastelMEX(x, 3, 2, o, 3), 1);
    results(end+1) = result([opaque{i, 1} ' window refused'], isempty(p) && strcmp(m, windowmsg));
    [p, m] = capture(@() brastelMEX(o, 3, 2, w, 3), 1);
    results(end+1) = result([opaque{i, 1} ' signal refused'], isempty(p) && strcmp(m, typemsg));
    % As a scalar parameter, the function's own message naming it.
    names = {'blockSize', 'hopSize', 'nFrames'};
    for k = 1:3
      args = {x, 3, 2, w, 3};
      args{[2 3 5](k)} = o;
      [p, m] = capture(@() brastelMEX(args{:}), 1);
      results(end+1) = result([opaque{i, 1} ' ' names{k} ' refused'], isempty(p) && ...
          strcmp(m, ['brastelMEX: ' table_text('brastelMEX', [names{k} 'NotNumber'])]));
    end
  end

  % The README's recipe for a long record, frames in blocks: the blocks' frames are the
  % whole call's, bit for bit (here 7 frames in blocks of 3, the last block short).
  signal = sin(0.1 * (1:100)') + 0.25;
  window = 0.5 - 0.5 * cos(2 * pi * (0:15)' / 16);
  whole = brastelMEX(signal, 16, 12, window, 7);
  blocks = [];
  for first = 0:3:6
    k = min(3, 7 - first);
    blocks = [blocks brastelMEX(signal(first * 12 + (1:(k - 1) * 12 + 16)), 16, 12, window, k)];
  end
  results(end+1) = result('frames in blocks are the whole call''s', samebits(blocks, whole));

  % The Notes name the function as it is called, which the usage text does not.
  results = [results help_results('brastelMEX', usage, ...
      {'Call it as brastelMEX: brastel in the usage text is this function.', ...
       'nFrames = floor((numel(input) - blockSize) / hopSize) + 1', ...
       'blockSize, hopSize and nFrames must be numbers', '   Errors: '})];
end
