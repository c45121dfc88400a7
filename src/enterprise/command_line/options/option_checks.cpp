#include "enterprise/command_line/options/option_checks.h"

#include "core/common/format.h"
#include "enterprise/command_line/utils/parameter_errors.h"
#include "messages/parameters.h"

namespace CommandLine {
namespace {

class UnusedOptionInformer final : public OptionConsumer {
public:
  bool Consume(const CommandOption& option) override {
    if (option.IsUsed())
      return true;
    throw Common::Error(Code::UnexpectedParameter,
                        Format(Msg::ParameterUnexpected, option.GetSpelling()));
  }
};

}  // namespace

void CheckUnusedOptions(OptionSource& source) {
  UnusedOptionInformer informer;
  Consume(source, informer);
}

void RequireNonEmpty(const TrivialOption<std::u16string>& option, Common::ErrorCode code,
                     Common::ErrorLocation where) {
  if (!option.IsGiven() || option.Value().empty())
    throw MakeMissingParameterError(option.GetName(), code, where);
}

}  // namespace CommandLine
