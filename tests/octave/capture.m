% SPDX-License-Identifier: BSD-3-Clause
function [printed, message, outs] = capture(fn, nout)
% Calls fn with nout outputs; returns what it printed, the message of the error it ended
% with ('' when it returned) and its outputs.
  outs = cell(1, nout);
  message = '';
  if nout == 0
    printed = evalc('try, fn(); catch err, message = err.message; end');
  else
    printed = evalc('try, [outs{1:nout}] = fn(); catch err, message = err.message; end');
  end
end
