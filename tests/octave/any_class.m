% SPDX-License-Identifier: BSD-3-Clause
function a = any_class(x, kind)
% The doubles x as an array of any kind, chosen at random: single, integer, logical, char,
% complex, sparse, cell, struct, a function handle, an object, or x itself. With kind (1 to
% 13), that one of them, in this order.
  if nargin < 2
    kind = randi(14);
  end
  switch kind
    case 1, a = single(x);
    case 2, a = int32(x);
    case 3, a = uint8(abs(x));
    case 4, a = int8(x);
    case 5, a = x > 0;
    case 6, a = char(65 + randi([0 25], size(x)));
    case 7, a = complex(x, x);
    case 8, a = sparse(x .* (rand(size(x)) > 0.5));
    case 9, a = num2cell(x);
    case 10, a = struct('x', x);
    case 11, a = @sin;
    case 12, a = containers.Map();
    otherwise, a = x;
  end
end
