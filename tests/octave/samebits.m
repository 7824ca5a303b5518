% SPDX-License-Identifier: BSD-3-Clause
function ok = samebits(actual, expected)
% True when actual has expected's size and class double and each element's bits; an
% expected NaN (Octave's own NaN) stands for any NaN.
  ok = isa(actual, 'double') && isreal(actual) && isequal(size(actual), size(expected));
  if ~ok
    return;
  end
  anynan = isnan(expected(:)) & typecast(expected(:), 'uint64') == typecast(NaN, 'uint64');
  ok = all(isnan(actual(anynan))) && ...
       isequal(typecast(actual(~anynan), 'uint64'), typecast(expected(~anynan), 'uint64'));
end
