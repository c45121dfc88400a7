#include "framework/addons_common/help_text.h"

#include "messages/addons_common.h"

namespace CommandLine {

std::u16string ComposeHelpText(std::u16string_view description, std::u16string_view parameters) {
  std::u16string text = u"\n";
  if (!description.empty())
    text.append(Messages::GetText(Msg::DescriptionHeading)).append(u"\n").append(description) +=
        u'\n';
  if (!parameters.empty())
    text.append(Messages::GetText(Msg::UsageHeading)).append(u"\n").append(parameters);
  return text;
}

}  // namespace CommandLine
