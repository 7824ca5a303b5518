% SPDX-License-Identifier: BSD-3-Clause
function results = pictures_tests(demo)
% The demo's pictures are drawn headless (gnuplot) at their size and are not blank.
  results = struct('name', {}, 'ok', {});
  folder = tempname();
  mkdir(folder);
  here = pwd();
  unwind_protect
    cd(demo);
    paths = pictures(folder);
    cd(here);
    sizes = {[500 1200], [650 1000]};
    for i = 1:numel(sizes)
      [~, name] = fileparts(paths{i});
      info = imfinfo(paths{i});
      pixels = imread(paths{i});
      colours = unique(reshape(pixels, [], size(pixels, 3)), 'rows');
      results(end+1) = result([name ' drawn'], strcmp(info.Format, 'PNG') && ...
          isequal([info.Height info.Width], sizes{i}) && rows(colours) > 10);
    end
  unwind_protect_cleanup
    cd(here);
    confirm_recursive_rmdir(false, 'local');
    rmdir(folder, 's');
  end_unwind_protect
end
