#include "host/options/parsed_options.h"

#include <algorithm>

#include "data/por/array_utils.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/error_codes.h"

namespace CommandLine {

class ParsedOptions::Option final : public CommandOption {
public:
  explicit Option(const Por::Unit& written) : Written(&written) {}

  bool Matches(std::string_view name, std::string_view alias) const override {
    return MatchesOption(*Written, name, alias);
  }

  std::u16string GetSpelling() const override {
    return Written->HasProperty(CommandTree::MayBeSecret) ? u"*" : GetOptionSpelling(*Written);
  }

  std::u16string GetValue() const override {
    std::u16string text;
    for (const std::u16string& value : GetValues())
      text.append(text.empty() ? u"" : u",").append(value);
    return text;
  }

  std::vector<std::u16string> GetValues() const override {
    return Por::GetArrayValues<std::u16string>(Written->At(CommandTree::Values));
  }

  std::vector<WrittenValue> GetWritten() const override {
    std::vector<WrittenValue> written;
    if (!Written->HasProperty(CommandTree::Written)) {
      // Made by the parser itself, as the topic of help: nothing was dropped or quoted.
      if (const std::u16string text = GetValue(); !text.empty())
        written.push_back(ReadWrittenValue(text, ArgumentForm::CommandLine));
      return written;
    }
    for (const std::u16string& text :
         Por::GetArrayValues<std::u16string>(Written->At(CommandTree::Written)))
      written.push_back(ReadWrittenValue(text, GetForm()));
    return written;
  }

  bool IsUsed() const override { return Used; }
  void MarkUsed() { Used = true; }

private:
  ArgumentForm GetForm() const {
    const Por::Unit* form = Written->Find(CommandTree::Form);
    if (!form)
      return ArgumentForm::CommandLine;
    return form->As<std::u16string>() == u"Line" ? ArgumentForm::Line : ArgumentForm::Document;
  }

  const Por::Unit* Written;
  bool Used = false;
};

ParsedOptions::ParsedOptions(const Por::Unit& command) {
  Read(command);
}

ParsedOptions::ParsedOptions(Por::Unit&& command)
  : Kept(std::make_unique<const Por::Unit>(std::move(command))) {
  Read(*Kept);
}

void ParsedOptions::Read(const Por::Unit& command) {
  const Por::Unit* options = command.Find(CommandTree::Options);
  if (!options || !options->IsArray())
    return;
  for (const Por::Unit& option : options->As<Por::Array>())
    Options.emplace_back(option);
}

ParsedOptions::~ParsedOptions() = default;

void ParsedOptions::SetEnvironmentOptions(const EnvironmentOptions& environment) {
  Environment = &environment;
  std::erase_if(Options, [](const Option& option) {
    return option.IsUsed() && option.Matches("credentials", {});
  });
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
