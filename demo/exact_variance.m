% SPDX-License-Identifier: BSD-3-Clause
function v = exact_variance(x, counts)
% The population variance of the doubles in column x, far more exact than one double holds:
% every sum and product is carried in double-double arithmetic (error-free transformations),
% so nothing is lost to cancellation whatever the offset of the data. The reference for
% variance_precision.m.
% exact_variance(x, counts): the variance of the data that holds counts(i) copies of x(i)
% (whole numbers below 2^53), as quantized data do: a long record of few levels costs only
% its levels.
  x = x(:);
  if nargin < 2
    counts = ones(size(x));
  end
  counts = counts(:);
  n = sum(counts);
  % the sum of counts .* x: each product is exactly the pair (p, e)
  [p, e] = twoProduct(counts, x);
  [shi, slo] = sumDD(p, e);
  % mean = (shi + slo) / n in double-double
  mhi = shi / n;
  [p, e] = twoProduct(mhi, n);
  mlo = ((shi - p) - e + slo) / n;
  % deviations x - mean, then their squares, in double-double
  [dhi, dlo] = twoSum(x, -mhi);
  dlo = dlo - mlo;
  [qhi, qlo] = twoProduct(dhi, dhi);
  qlo = qlo + 2 * dhi .* dlo;
  % times the counts, in double-double
  [whi, wlo] = twoProduct(qhi, counts);
  wlo = wlo + qlo .* counts;
  [vhi, vlo] = sumDD(whi, wlo);
  v = (vhi + vlo) / n;
end

% The double-double sum of the pairs (his(i), los(i)), added pairwise: each step adds the
% two halves of the list, element by element, in double-double, until one pair is left. Its
% error is a few units of 2^-104 of the sum of magnitudes per level, far below any error
% measured against it, and it takes vector operations rather than a loop over the samples.
function [hi, lo] = sumDD(his, los)
  his = his(:);
  los = los(:);
  if isempty(his)
    hi = 0;
    lo = 0;
    return;
  end
  while numel(his) > 1
    if mod(numel(his), 2) == 1
      his(end + 1) = 0;
      los(end + 1) = 0;
    end
    [s, e] = twoSum(his(1:2:end), his(2:2:end));
    [t, f] = twoSum(los(1:2:end), los(2:2:end));
    [s, e] = fastTwoSum(s, e + t);
    [his, los] = fastTwoSum(s, e + f);
  end
  hi = his;
  lo = los;
end

function [s, e] = twoSum(a, b)
  s = a + b;
  bb = s - a;
  e = (a - (s - bb)) + (b - bb);
end

% twoSum where |a| >= |b| or a is 0.
function [s, e] = fastTwoSum(a, b)
  s = a + b;
  e = b - (s - a);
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
