% SPDX-License-Identifier: BSD-3-Clause
function v = exact_variance(x)
% The population variance of the doubles in column x, far more exact than one double holds:
% every sum and product is carried in double-double arithmetic (error-free transformations),
% so nothing is lost to cancellation whatever the offset of the data. The reference for
% variance_precision.m.
  n = numel(x);
  [shi, slo] = sumDD(x, zeros(size(x)));
  % mean = (shi + slo) / n in double-double
  mhi = shi / n;
  [p, e] = twoProduct(mhi, n);
  mlo = ((shi - p) - e + slo) / n;
  % deviations x - mean, then their squares, in double-double
  [dhi, dlo] = twoSum(x, -mhi);
  dlo = dlo - mlo;
  [qhi, qlo] = twoProduct(dhi, dhi);
  qlo = qlo + 2 * dhi .* dlo;
  [vhi, vlo] = sumDD(qhi, qlo);
  v = (vhi + vlo) / n;
end

function [hi, lo] = sumDD(his, los)
  hi = 0;
  lo = 0;
  for i = 1:numel(his)
    [hi, e] = twoSum(hi, his(i));
    lo = lo + e + los(i);
  end
  [hi, lo] = twoSum(hi, lo);
end

function [s, e] = twoSum(a, b)
  s = a + b;
  bb = s - a;
  e = (a - (s - bb)) + (b - bb);
end

function [p, e] = twoProduct(a, b)
  p = a .* b;
  [ah, al] = split(a);
  [bh, bl] = split(b);
  e = ((ah .* bh - p) + ah .* bl + al .* bh) + al .* bl;
end

function [h, l] = split(a)
  c = 134217729 * a;             % 2^27 + 1
  h = c - (c - a);
  l = a - h;
end
