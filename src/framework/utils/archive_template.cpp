#include "framework/utils/archive_template.h"

#include <algorithm>

namespace CommandLine {

std::u16string WithTemplateVariablesSent(std::u16string_view text) {
  std::u16string sent(text);
  std::ranges::replace_if(
      sent, [](char16_t c) { return c == u'[' || c == u']'; }, u'%');
  return sent;
}

}  // namespace CommandLine
