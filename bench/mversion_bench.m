% SPDX-License-Identifier: BSD-3-Clause
% mversion_bench(dist, out): the M versions in the help files of DIST (what a host with no
% compiled file runs) against the compiled functions of DIST, end to end in Octave, over a
% few sizes of each function, timed as a user times them: tic, a loop of calls, toc. Each
% repetition runs one such loop of every variant of a case, in turn, so that a slow spell of
% the shared machine falls on all of them alike; each time is the median over the
% repetitions, and each ratio is that of two medians of the same run. Beside each time it
% prints the minor page faults per call: from 1e6 samples on, what a call costs depends on
% whether the memory it writes comes fresh from the kernel (a page fault per 4 KiB page) or
% is memory an earlier call freed, and that depends on the calls before it.
% Prints a table of the ratios M version / compiled; with OUT (a file name, or the id of a
% file open for writing), also writes one line per variant ("name seconds") there, for
% bench/report.py, after a line "# DATE TIME UTC, load L1 L5 L15" (the machine's load
% averages, where /proc/loadavg tells them).
%   quenlatMEX(X) (mode 3): the M version as Octave runs it (Octave's sum) and, on the
%   smallest case with more than one channel, with the sums in the loop that MATLAB runs
%   (interpreted here, where MATLAB compiles it).
%   brastelMEX(x, 256, 128, w, nFrames), the most frames the signal holds.
% On its own, after make (the second line writes the figures into BENCHMARKS.md):
%   octave --eval "addpath('bench'); mversion_bench('dist', 'build/mversions.txt')"
%   python3 bench/report.py --mversions build/mversions.txt BENCHMARKS.md
% (several runs, at different times: --mversions FILE... BENCHMARKS.md gives the range of
% each ratio over them)
function mversion_bench(dist, out)
  fid = -1;
  if nargin >= 2 && ischar(out)
    fid = fopen(out, 'w');
    if fid < 0
      error('mversion_bench: cannot write %s', out);
    end
  elseif nargin >= 2
    fid = out;
  end
  if fid >= 0
    loadavg = '';
    if exist('/proc/loadavg', 'file')
      fields = strsplit(strtrim(fileread('/proc/loadavg')));
      loadavg = strjoin(fields(1:3), ' ');
    end
    fprintf(fid, '# %s UTC, load %s\n', strftime('%Y-%m-%d %H:%M', gmtime(time())), loadavg);
  end
  addpath(dist);
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', 'tests', 'octave'));
  folder = tempname();
  mkdir(folder);
  state = warning('query', 'quenlatbrastel:mFallback');
  unwind_protect
    fallback_copy(fullfile(dist, 'quenlatMEX.m'), folder, 'quenlatM', 'octave');
    fallback_copy(fullfile(dist, 'quenlatMEX.m'), folder, 'quenlatLoop', 'loop');
    fallback_copy(fullfile(dist, 'brastelMEX.m'), folder, 'brastelM', 'octave');
    addpath(folder);
    warning('off', 'quenlatbrastel:mFallback');
    printf(['M version / compiled, end to end in Octave %s (median of each, side by side; ' ...
            'minor page faults per call)\n'], OCTAVE_VERSION);
    % First in the session, as a user who times a loop of one function, then of the other:
    % here the compiled call may reuse the memory its last call freed where the M version's
    % temporaries come fresh from the kernel, which the interleaved case below need not see.
    x = rand(1000000, 1);
    w = rand(256, 1);
    nFrames = floor((numel(x) - 256) / 128) + 1;
    report(fid, 'brastelMEX, 1e+06 samples, apart, first', 'oct/m/brastel/1000000first', ...
           {'compiled', @() brastelMEX(x, 256, 128, w, nFrames); ...
            'mversion', @() brastelM(x, 256, 128, w, nFrames)}, true);
    clear x w;
    shapes = [1000 1; 10000 1; 10000 8; 100000 8; 1000000 1; 1000000 8];
    for k = 1:rows(shapes)
      X = rand(shapes(k, 1), shapes(k, 2));
      name = sprintf('oct/m/quenlat/%dx%d', shapes(k, 1), shapes(k, 2));
      variants = {'compiled', @() quenlatMEX(X); 'mversion', @() quenlatM(X)};
      if shapes(k, 1) == 10000 && shapes(k, 2) == 8
        variants(end + 1, :) = {'mloop', @() quenlatLoop(X)};
      end
      report(fid, sprintf('quenlatMEX(X), X %d x %d', shapes(k, 1), shapes(k, 2)), ...
             name, variants);
    end
    for n = [10000 100000 1000000 10000000]
      x = rand(n, 1);
      w = rand(256, 1);
      nFrames = floor((n - 256) / 128) + 1;
      name = sprintf('oct/m/brastel/%d', n);
      report(fid, sprintf('brastelMEX, %g samples, 256 / 128', n), name, ...
             {'compiled', @() brastelMEX(x, 256, 128, w, nFrames); ...
              'mversion', @() brastelM(x, 256, 128, w, nFrames)});
    end
    rmpath(folder);
  unwind_protect_cleanup
    if nargin >= 2 && ischar(out) && fid >= 0
      fclose(fid);
    end
    warning(state.state, 'quenlatbrastel:mFallback');
    confirm_recursive_rmdir(false, 'local');
    rmdir(folder, 's');
  end_unwind_protect
endfunction

% Times the variants {name, f} of one case, interleaved, each as a loop of five calls or more
% that takes about 20 ms or more, and prints their ratios to the first (the compiled function) and the
% minor page faults per call of each. With APART, every repetition of one variant runs
% before the next variant's, as a user who times a loop of one function and then of the
% other, in loops of 20 calls or more, each keeping its last result.
function report(fid, label, name, variants, apart)
  nv = rows(variants);
  calls = zeros(1, nv);
  for v = 1:nv
    tic;
    y = variants{v, 2}();  % once untimed, so the first call's loading is not counted
    calls(v) = max(5, min(2000, ceil(0.02 / max(toc, 1e-6))));
    clear y;
  endfor
  n = 7;
  t = zeros(n, nv);
  faults = zeros(n, nv);
  apart = nargin >= 5 && apart;
  if apart
    order = [kron(ones(1, nv), 1:n); kron(1:nv, ones(1, n))];  % one variant after the other
    calls = max(calls, 20);  % and the last result kept, as y = f() in a loop keeps it
  else
    order = [kron(1:n, ones(1, nv)); repmat(1:nv, 1, n)];    % the variants in turn
  endif
  for j = 1:columns(order)
    i = order(1, j);
    v = order(2, j);
    f = variants{v, 2};
    before = getrusage();
    tic;
    for k = 1:calls(v)
      y = f();
    endfor
    t(i, v) = toc / calls(v);
    after = getrusage();
    faults(i, v) = (after.minflt - before.minflt) / calls(v);
    if ~apart
      clear y;
    endif
  endfor
  m = median(t, 1);
  pf = median(faults, 1);
  printf('%-40s compiled %9.4f ms (%5.0f faults)', label, 1000 * m(1), pf(1));
  for v = 2:nv
    printf(', %s %7.1f x (%5.0f faults)', variants{v, 1}, m(v) / m(1), pf(v));
  endfor
  printf('\n');
  if fid >= 0
    for v = 1:nv
      fprintf(fid, '%s/%s %.9g\n', name, variants{v, 1}, m(v));
    endfor
  endif
endfunction
