#include "framework/utils/parameter_errors.h"

#include "base/common/format.h"
#include "framework/utils/string_utils.h"
#include "messages/parameters.h"

namespace CommandLine {

using Common::Error;
using Common::ErrorLocation;

Error MakeMissingParameterError(std::string_view name, Common::ErrorCode code,
                                ErrorLocation where) {
  return {code, Format(Msg::ParameterNotDefined, name), where};
}

Error MakeRequiresParameterError(std::string_view name, std::string_view partner,
                                 Common::ErrorCode code, Common::ErrorLocation where) {
  return {code, Format(Msg::ParameterRequires, name, partner), where};
}

Error MakeInvalidValueError(std::u16string_view value, ErrorLocation where) {
  return {Code::InvalidValue, Format(Msg::ValueInvalid, value), where};
}

Error MakeInvalidValueError(const Common::ShownValue& value, ErrorLocation where) {
  return {Code::InvalidValue, Format(Msg::ValueInvalid, value), where};
}

Error MakeInvalidValueErrorWithChoices(const Common::ShownValue& value,
                                       std::span<const std::u16string_view> choices,
                                       ErrorLocation where) {
  const std::u16string list =
      Utils::Join(std::vector<std::u16string>(choices.begin(), choices.end()));
  return {Code::InvalidValue, Format(Msg::ValueInvalidWithChoices, value, list), where};
}

}  // namespace CommandLine
