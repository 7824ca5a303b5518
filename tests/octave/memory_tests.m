% SPDX-License-Identifier: BSD-3-Clause
function results = memory_tests()
% What the .oct's outputs cost the process, from its own accounts in /proc/self (64-bit
% Linux): a large call's peak is its output once (the output handed back, never copied);
% a large output's memory is backed by huge pages where the system grants them to memory
% that asks (transparent huge pages "madvise" or "always"); a refused call frees the output
% it had created, so that refusals repeated leave the process no larger. The sizes are on
% both sides of the size from which the layer takes its own memory (src/octave/
% octave_output.cpp): 128 MiB above it, 8 MiB below.
  results = struct('name', {}, 'ok', {});
  mib = 2^20;
  X = rand(16 * mib, 1);
  bytes = 8 * numel(X);

  % The peak of one call over what the process held before it, its output held.
  for c = {{'quenlatMEX(X)', @() quenlatMEX(X)}
           {'brastelMEX, 128 MiB of frames', @() brastelMEX(X, 1024, 1024, ones(1024, 1), 16384)}}'
    [what, f] = c{1}{:};
    reset_peak();
    before = status_kb('VmRSS');
    y = f();
    added = 1024 * (status_kb('VmHWM') - before);
    ok = numel(y) * 8 == bytes && added >= 0.95 * bytes && added <= 1.05 * bytes;
    if ~ok
      printf('%s: the call added %.1f MiB at its peak, its output is %.1f MiB\n', what, ...
             added / mib, bytes / mib);
    end
    results(end+1) = result(['peak of ' what ': the output once, within 5 %'], ok);
    clear y;
  end

  % Huge pages: the mappings that the call's output brought, and their AnonHugePages. The
  % parts of the output before its first 2 MiB boundary and after its last keep small pages.
  enabled = strtrim(fileread_or_empty('/sys/kernel/mm/transparent_hugepage/enabled'));
  mode = regexp(enabled, '\[(\w+)\]', 'tokens', 'once');
  if isempty(mode) || ~any(strcmp(mode{1}, {'madvise', 'always'}))
    printf(['SKIP huge pages of a large output: skipped, as transparent huge pages are ' ...
            '"%s" here (%s), so no memory gets them\n'], enabled, ...
           '/sys/kernel/mm/transparent_hugepage/enabled');
  else
    before = mappings();
    y = quenlatMEX(X);
    after = mappings();
    fresh = ~ismember(after(:, 1), before(:, 1)) & after(:, 2) >= mib;
    huge = sum(after(fresh, 3));
    ok = sum(after(fresh, 2)) >= bytes && huge >= bytes - 4 * mib;
    if ~ok
      printf('huge pages: %d new mappings of %.1f MiB, %.1f MiB of them in huge pages\n', ...
             nnz(fresh), sum(after(fresh, 2)) / mib, huge / mib);
    end
    results(end+1) = result(sprintf(['huge pages: a 128 MiB output''s mapping in huge pages ' ...
                                     'but for its ends (transparent huge pages "%s")'], mode{1}), ok);
    clear y;
  end

  % Refused calls that had created out (quenlatMEX creates it before it reads normFlag):
  % repeated, they leave the process as large as the first two did, within two outputs
  % (the heap may keep one); each output that a call did not free would stay.
  for c = {{'128 MiB', X, 4}, {'8 MiB', X(1:mib), 32}}
    [what, input, calls] = c{1}{:};
    for flag = {9, 'a'}
      refused(input, flag{1});   % twice first: what the process keeps of the first calls
      refused(input, flag{1});
      before = status_kb('VmRSS');
      for k = 1:calls
        refused(input, flag{1});
      end
      kept = 1024 * (status_kb('VmRSS') - before);
      ok = kept < 2 * 8 * numel(input);
      if ~ok
        printf('%d refused calls on %s kept %.1f MiB\n', calls, what, kept / mib);
      end
      results(end+1) = result(sprintf('refused for its normFlag (%s), %d calls on %s: no output kept', ...
                                      disp_flag(flag{1}), calls, what), ok);
    end
  end
end

% A call of quenlatMEX that creates out, then refuses normFlag; its error must say so.
function refused(input, flag)
  try
    quenlatMEX(input, flag);
    error('memory_tests: quenlatMEX took normFlag %s', disp_flag(flag));
  catch err
    if isempty(strfind(err.message, 'normFlag'))
      rethrow(err);
    end
  end
end

function text = disp_flag(flag)
  if ischar(flag)
    text = ['''' flag ''''];
  else
    text = num2str(flag);
  end
end

% Resets the process's high-water mark to its present size.
function reset_peak()
  fid = fopen('/proc/self/clear_refs', 'w');
  fprintf(fid, '5');
  fclose(fid);
end

function kb = status_kb(field)
  text = fileread('/proc/self/status');
  kb = str2double(regexp(text, [field ':\s*(\d+)'], 'tokens', 'once'){1});
end

% One row per mapping of the process: its start address, its size and its AnonHugePages,
% in bytes (/proc/self/smaps).
function m = mappings()
  text = fileread('/proc/self/smaps');
  starts = regexp(text, '(?m)^([0-9a-f]+)-([0-9a-f]+) ', 'tokens');
  huge = regexp(text, '(?m)^AnonHugePages:\s*(\d+) kB', 'tokens');
  m = zeros(numel(starts), 3);
  for i = 1:numel(starts)
    m(i, :) = [hex2dec(starts{i}{1}), hex2dec(starts{i}{2}) - hex2dec(starts{i}{1}), ...
               1024 * str2double(huge{i}{1})];
  end
end

function text = fileread_or_empty(path)
  if exist(path, 'file')
    text = fileread(path);
  else
    text = '';
  end
end
