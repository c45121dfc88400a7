#include "framework/options/hsz_size_option.h"

#include "framework/options/value_options.h"
#include "framework/utils/string_utils.h"

namespace CommandLine {

bool HszSizeOption::DoConsume(const CommandOption& option) {
  const std::u16string text = option.GetValue();
  if (!Utils::EqualsIgnoreCase(text, u"unallocated"))
    Size = ConvertOptionValueToSize(text, ShownOfOption(option, text));
  return true;
}

}  // namespace CommandLine
