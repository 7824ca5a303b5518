% SPDX-License-Identifier: BSD-3-Clause
function text = table_text(name, id)
% A text of NAME as the exported case table states it (from the usage text and the message
% file of the compiled function): ID 'usage', or a message's id.
  table = quenlatbrastel_selftest('table');
  for i = 1:numel(table.functions)
    f = table.functions{i};
    if ~strcmp(f.name, name)
      continue;
    end
    if strcmp(id, 'usage')
      text = f.usage;
      return;
    end
    for k = 1:numel(f.messageIds)
      if strcmp(f.messageIds{k}, id)
        text = f.messages{k};
        return;
      end
    end
  end
  error('table_text: no %s of %s in the case table', id, name);
end
