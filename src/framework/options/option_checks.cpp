#include "framework/options/option_checks.h"

#include <algorithm>
#include <optional>
#include <span>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "framework/utils/parameter_errors.h"
#include "framework/utils/string_utils.h"
#include "messages/options.h"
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

/// Takes nothing: it notes the spellings of the options taken, and the first one left.
class OptionCensus final : public OptionConsumer {
public:
  bool Consume(const CommandOption& option) override {
    const std::u16string spelling = option.GetSpelling();
    if (option.IsUsed())
      Taken.push_back(spelling);
    else if (!FirstLeft)
      FirstLeft = spelling;
    if (!option.IsUsed())
      Left.push_back(spelling);
    return false;
  }

  std::vector<std::u16string> Taken;
  std::optional<std::u16string> FirstLeft;
  std::vector<std::u16string> Left;
};

/// Throws for the first option left if one of its name was taken. `unsure`: a name for which that
/// need not mean that it was given twice.
void RefuseRepeatedOption(OptionSource& source, std::u16string_view unsure = {}) {
  OptionCensus census;
  Consume(source, census);
  // A star stands for an option whose name is not shown, which may be any.
  const std::optional<std::u16string>& left = census.FirstLeft;
  if (left && *left != u"*" && *left != unsure &&
      std::ranges::find(census.Taken, *left) != census.Taken.end()) {
    throw Common::Error(Code::UnexpectedParameter, Format(Msg::ParameterGivenTwice, *left));
  }
}

std::u16string JoinNames(std::span<const OptionConsumerBase* const> options) {
  std::vector<std::u16string> names;
  for (const OptionConsumerBase* option : options)
    names.push_back(Common::Widen(option->GetName()));
  return Utils::Join(names);
}

}  // namespace

void CheckUnusedOptions(OptionSource& source) {
  RefuseRepeatedOption(source);
  UnusedOptionInformer informer;
  Consume(source, informer);
}

void RefuseRepeatedOptions(OptionSource& source) {
  // A "credentials" may belong to a group whose options were not yet offered.
  RefuseRepeatedOption(source, u"credentials");
}

void RefuseUnknownOption(OptionSource& source,
                         const std::function<bool(std::u16string_view)>& known) {
  OptionCensus census;
  Consume(source, census);
  for (const std::u16string& left : census.Left) {
    // A star stands for an option whose name is not shown, which may be any.
    if (left != u"*" && !known(left))
      throw Common::Error(Code::UnexpectedParameter, Format(Msg::ParameterUnexpected, left));
  }
}

void RequireNonEmpty(const TrivialOption<Common::TypedText>& option, Common::ErrorCode code,
                     Common::ErrorLocation where) {
  if (!option.IsGiven() || option.Value().empty())
    throw MakeMissingParameterError(option.GetName(), code, where);
}

void RequireNonEmpty(const TrivialOption<std::u16string>& option, Common::ErrorCode code,
                     Common::ErrorLocation where) {
  if (!option.IsGiven() || option.Value().empty())
    throw MakeMissingParameterError(option.GetName(), code, where);
}

void AllowOneOf(std::initializer_list<const OptionConsumerBase*> alternatives) {
  std::vector<const OptionConsumerBase*> given;
  std::ranges::copy_if(alternatives, std::back_inserter(given), &OptionConsumerBase::IsGiven);
  if (given.size() > 1) {
    throw Common::Error(Code::ExclusiveParameters,
                        Format(Msg::AlternativesExclusive, JoinNames(given)));
  }
}

void RequireOneOf(std::initializer_list<const OptionConsumerBase*> alternatives) {
  AllowOneOf(alternatives);
  if (std::ranges::none_of(alternatives, &OptionConsumerBase::IsGiven)) {
    throw Common::Error(Code::MissingArgument,
                        Format(Msg::AlternativesNotDefined, JoinNames(alternatives)));
  }
}

}  // namespace CommandLine
