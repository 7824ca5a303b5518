% SPDX-License-Identifier: BSD-3-Clause
function v = pick(values)
% One element of the cell array values, chosen at random (randi).
  v = values{randi(numel(values))};
end
