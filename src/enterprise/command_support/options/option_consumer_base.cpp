#include "enterprise/command_support/options/option_consumer_base.h"

#include <algorithm>

#include "core/common/format.h"
#include "enterprise/command_support/utils/error_codes.h"
#include "messages/parameters.h"

namespace CommandLine {

bool OptionConsumerBase::Consume(const CommandOption& option) {
  const auto matches = [&](const OptionName& own) { return option.Matches(own.Name, own.Alias); };
  if (Consumed || std::ranges::none_of(Names, matches))
    return false;
  if (Empty == IfEmpty::Refuse && option.GetValues().empty())
    throw Common::Error(Code::EmptyValue, Format(Msg::ParameterValueEmpty, option.GetSpelling()));
  try {
    Consumed = DoConsume(option);
    return Consumed;
  } catch (const Common::Error& reason) {
    throw Common::Error(Code::InvalidParameter, Format(Msg::ParameterInvalid, option.GetSpelling()))
        .SetNested(reason);
  }
}

}  // namespace CommandLine
