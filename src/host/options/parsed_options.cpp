#include "host/options/parsed_options.h"

#include <algorithm>

#include "framework/utils/argument_text.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/secret_arguments.h"
#include "framework/utils/string_utils.h"

namespace CommandLine {

class ParsedOptions::Option final : public CommandOption {
public:
  explicit Option(Por::Unit written) : Written(std::move(written)) {}

  bool Matches(std::string_view name, std::string_view alias) const override {
    return MatchesOption(Written, name, alias);
  }

  std::u16string GetSpelling() const override {
    return Written.HasProperty(CommandTree::MayBeSecret) ? u"*" : GetOptionSpelling(Written);
  }

  std::u16string GetValue() const override {
    std::u16string text;
    for (const std::u16string& value : GetValues())
      text.append(text.empty() ? u"" : u",").append(value);
    return text;
  }

  /// The members of what was written, each without a leading '=', and without the empty ones.
  std::vector<std::u16string> GetValues() const override {
    std::vector<std::u16string> values;
    if (!Written.HasProperty(CommandTree::Written))
      return values;
    for (const WrittenValue& written : GetWritten()) {
      for (const std::u16string& member : written.Members) {
        const std::u16string_view value = Utils::TrimLeadingAnyOf(member, u"=");
        if (!value.empty())
          values.emplace_back(value);
      }
    }
    return values;
  }

  std::vector<WrittenValue> GetWritten() const override {
    std::vector<WrittenValue> written;
    if (!Written.HasProperty(CommandTree::Written))
      return written;
    written.reserve(GetTexts().size());
    for (const Por::Unit& text : GetTexts())
      written.push_back(ReadWrittenValue(text.As<std::u16string>(), GetForm()));
    return written;
  }

  const std::u16string* FindPlainText() const override {
    if (!Written.HasProperty(CommandTree::Written) || GetTexts().size() != 1)
      return nullptr;
    const std::u16string& text = GetTexts().front().As<std::u16string>();
    return IsPlainValue(text, GetForm()) ? &text : nullptr;
  }

  bool IsUsed() const override { return Used; }
  void MarkUsed() { Used = true; }
  bool IsGeneral() const override { return General; }
  void MarkGeneral() { General = Used; }

  ShownForms GetShownForms() const override {
    ShownForms shown;
    if (!Written.HasProperty(CommandTree::Written))
      return shown;
    ShownAt shownTexts(Written.FindProperty(CommandTree::Shown));
    const Por::Array& texts = GetTexts();
    std::size_t first = 0;  // The index of the text's first member among all of the option's.
    for (std::size_t index = 0; index < texts.size(); ++index) {
      const std::u16string& text = texts[index].As<std::u16string>();
      const std::u16string* shownText = shownTexts.Next(index);
      // A text that shows as typed, and whose members are parts of it as written (no quote and no
      // variable in it), shows so: a long line is not read again.
      const bool readsAsWritten = ReadsAsTyped(text, GetForm());
      WrittenValue read;
      try {
        if (!shownText && readsAsWritten) {
          first += CountWrittenMembers(text, GetForm());
          continue;
        }
        read = ReadWrittenValue(text, GetForm());
      } catch (const Common::Error&) {
        return shown;  // Refused where it is read.
      }
      const std::vector<std::u16string>& members = read.Members;
      // Shown as written, a text that reads otherwise, as a variable's text or a quoted part does,
      // shows what it reads as as a list's value that no placing saw shows, member by member; one
      // that the placing shows otherwise shows each member as that does, also a member that a
      // variable gives, as what it reads as shows it. Of two, the one that keeps back more.
      std::vector<std::u16string> shownMembers =
          ShowMembers(read.Text, ShowListText(read.Text), members);
      if (shownText) {
        const std::vector<std::u16string> placedMembers[] = {
            ShowMembers(text, *shownText, members, GetForm()),
            ShowMembers(read.Text, *shownText, members)};
        for (std::size_t member = 0; member < members.size(); ++member) {
          for (const std::vector<std::u16string>& placedMember : placedMembers) {
            const std::u16string& other = placedMember[member];
            std::u16string& kept = shownMembers[member];
            if (other != members[member] && (kept == members[member] || other.size() < kept.size()))
              kept = other;
          }
        }
      }
      for (std::size_t member = 0; member < members.size(); ++member) {
        if (shownMembers[member] != members[member])
          shown.Members.emplace_back(first + member,
                                     Utils::TrimLeadingAnyOf(shownMembers[member], u"="));
      }
      // An option of one text reads it whole, commas and all ("--arc x,y=pw").
      if (texts.size() == 1) {
        const std::u16string whole(
            Utils::TrimLeadingAnyOf(shownText ? *shownText : MaskValue(read.Text), u"="));
        if (members.size() > 1 && whole != Utils::TrimLeadingAnyOf(read.Text, u"="))
          shown.Whole = whole;
        else if (members.size() == 1 && !shown.Members.empty())
          shown.Whole = shown.Members.front().second;
      }
      first += members.size();
    }
    return shown;
  }

private:
  const Por::Array& GetTexts() const {
    return Written.GetProperty(CommandTree::Written).As<Por::Array>();
  }

  ArgumentForm GetForm() const { return GetWrittenForm(Written); }

  Por::Unit Written;
  bool Used = false;
  bool General = false;
};

ParsedOptions::ParsedOptions(Por::Unit& command) {
  Por::Unit* options = command.FindProperty(CommandTree::Options);
  if (!options)
    return;
  for (Por::Unit& option : options->As<Por::Array>())
    Options.emplace_back(std::move(option));
  command.AsIf<Por::Composite>()->Remove(CommandTree::Options);
}

ParsedOptions::ParsedOptions(const Por::Unit& command) {
  for (Por::Unit& option : command.GetOr<Por::Array>(CommandTree::Options))
    Options.emplace_back(std::move(option));
}

ParsedOptions::~ParsedOptions() = default;

void ParsedOptions::SetEnvironmentOptions(const EnvironmentOptions& environment) {
  Environment = &environment;
  std::erase_if(Options, [](const Option& option) {
    return option.IsUsed() && option.Matches("credentials", {});
  });
  for (Option& option : Options)
    option.MarkGeneral();
}

void ParsedOptions::ConsumeBy(std::span<OptionConsumer* const> consumers) {
  for (Option& option : Options) {
    const auto takes = [&](OptionConsumer* consumer) { return consumer->Consume(option); };
    if (std::ranges::any_of(consumers, takes))
      option.MarkUsed();
  }
}

const EnvironmentOptions& ParsedOptions::GetEnvironmentOptions() const {
  if (!Environment)
    throw Common::Error(Code::InvalidArgument);
  return *Environment;
}

}  // namespace CommandLine
