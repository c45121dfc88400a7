#pragma once

#include "framework/options/trivial_option.h"

// The yes/no options. They differ in the words that they take, always in any letter case.

namespace CommandLine {

/// "true", "on", "yes", "enabled"; "false", "off", "no", "disabled". No text is true.
bool ConvertAnyBoolStringToBool(std::u16string_view text, const Common::ShownOnAsking& shown);
/// "true" or "false", and no other text.
bool ConvertOptionTrueFalseValueToBool(std::u16string_view text,
                                       const Common::ShownOnAsking& shown);
/// "on" or "off". No text is true.
bool ConvertOptionOnEmptyValueToBool(std::u16string_view text, const Common::ShownOnAsking& shown);
/// No text is true, and any other is refused.
bool EnsureEmptyValue(std::u16string_view text, const Common::ShownOnAsking& shown);
/// "full" or "true"; "fast" or "false".
bool ConvertOptionValueToCataloging(std::u16string_view text, const Common::ShownOnAsking& shown);

/// Written without a value, it is what its words make of no text: most take it as yes.
template <auto Convert, bool Default = false>
class YesNoOption : public ValueOption<bool, Convert> {
public:
  explicit YesNoOption(std::string_view name, std::string_view alias = {})
    : ValueOption<bool, Convert>(name, alias, IfEmpty::Keep) {}

  /// Ask this rather than IsGiven: "--name=off" is given too.
  bool IsEnabled() const { return this->ValueOr(Default); }

private:
  ValueShape GetShape() const override { return ValueShape::Flag; }
};

using BoolOption = YesNoOption<ConvertAnyBoolStringToBool>;
using SwitchOption = YesNoOption<ConvertOptionOnEmptyValueToBool>;
using FlagOption = YesNoOption<EnsureEmptyValue>;
using OnByDefaultOption = YesNoOption<ConvertAnyBoolStringToBool, true>;

/// Enabled means full cataloging.
struct CataloginOption final : YesNoOption<ConvertOptionValueToCataloging> {
  CataloginOption() : YesNoOption("cataloging") {}
};

/// Chooses how volumes are numbered.
struct OssNumbersOption final : OnByDefaultOption {
  OssNumbersOption() : YesNoOption("oss_numbers") {}
};

struct RecreateArchiveMetaOption final : OnByDefaultOption {
  RecreateArchiveMetaOption() : YesNoOption("recreate_archive_meta") {}
};

}  // namespace CommandLine
