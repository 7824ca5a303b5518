% SPDX-License-Identifier: BSD-3-Clause
function r = table_results(name)
% The case table, every row of it, against NAME as the path resolves it, through the
% self-check shipped with the functions (quenlatbrastel_selftest, with the exported table
% beside it), which must be on the path with them. One result per row, for run_suite; a
% failing row's name says why.
  [~, ~, cases] = quenlatbrastel_selftest(name);
  r = struct('name', {}, 'ok', {});
  for i = 1:numel(cases)
    if cases(i).ok
      r(end+1) = result(['table: ' cases(i).name], true);
    else
      r(end+1) = result(['table: ' cases(i).name ': ' cases(i).why], false);
    end
  end
  r(end+1) = result(['the table holds rows of ' name], ~isempty(cases));
end
