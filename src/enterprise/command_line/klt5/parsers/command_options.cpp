#include "enterprise/command_line/klt5/parsers/command_options.h"

#include <algorithm>
#include <optional>
#include <set>

#include "core/common/format.h"
#include "core/file/file_system.h"
#include "enterprise/command_line/klt5/parsers/file_arguments.h"
#include "enterprise/command_support/utils/command_tree.h"
#include "enterprise/command_support/utils/error_codes.h"
#include "enterprise/command_support/utils/secret_arguments.h"
#include "enterprise/command_support/utils/string_utils.h"
#include "messages/command_syntax.h"
#include "messages/command_utils.h"

namespace CommandLine {
namespace {

using Common::Error;

constexpr std::u16string_view OptionPrefix = u"-";
constexpr std::u16string_view ValueSeparator = u"=";
constexpr char16_t Quote = u'"';

Por::Array& ValuesOf(Por::Unit& option) {
  return option.GetProperty(CommandTree::Values).As<Por::Array>();
}

/// Takes the first value off `text`, and the one character that ends it.
std::u16string_view ExtractValue(std::u16string_view& text) {
  const std::size_t closingQuote = text.starts_with(Quote) ? text.find(Quote, 1) : text.npos;
  const bool isQuoted = closingQuote != text.npos;
  const std::u16string_view value =
      isQuoted ? text.substr(1, closingQuote - 1) : Utils::SubstrBeforeAnyOf(text, u",");
  const std::size_t end = isQuoted ? closingQuote + 1 : value.size();
  text.remove_prefix(std::min(end + 1, text.size()));
  return value;
}

/// An option being read, and its value texts as they were written.
class PendingOption {
public:
  explicit PendingOption(Por::Unit& option) : Option(option) {}

  /// Appends the values of `text`. The text as it was written is kept beside them where they alone
  /// would not give it back: where an empty member, a '=' in front of one, or the quotes around one
  /// were dropped. What that means is for the option's consumer to say.
  void ExtractOptionValues(std::u16string_view text) {
    std::vector<std::u16string> values;
    for (std::u16string_view rest = text; !rest.empty();) {
      const std::u16string_view value = Utils::TrimLeadingAnyOf(ExtractValue(rest), ValueSeparator);
      if (!value.empty())
        values.emplace_back(value);
    }
    Written.emplace_back(text);
    if (JoinValues(values) != text)
      IsRewritten = true;
    for (std::u16string& value : values)
      ValuesOf(Option).emplace_back(std::move(value));
    if (IsRewritten)
      Option.Set(CommandTree::Written, Por::Array(Written.begin(), Written.end()));
  }

private:
  static std::u16string JoinValues(const std::vector<std::u16string>& values) {
    std::u16string text;
    for (const std::u16string& value : values)
      text.append(text.empty() ? u"" : u",").append(value);
    return text;
  }

  Por::Unit& Option;
  std::vector<std::u16string> Written;
  bool IsRewritten = false;
};

/// `mayBeSecret`: the token may be a password that happens to begin with a dash. The option's
/// values, if any, follow its first '=': "--password==pw" is written "=pw".
Por::Unit ExtractOption(std::u16string_view token, bool mayBeSecret,
                        std::optional<std::u16string_view>& valueText) {
  const std::u16string_view body = Utils::TrimLeadingAnyOf(token, OptionPrefix);
  const std::u16string name = Utils::SplitNameValue(body, ValueSeparator).Name;
  if (!Utils::IsIdentifier(name)) {
    const std::u16string shown = mayBeSecret ? u"*" : MaskArgument(body.empty() ? token : name);
    throw Error(Code::InvalidFormat, Format(Msg::ArgumentInvalid, shown));
  }
  Por::Unit option;
  option.Set(Utils::StartsWithDoubleDash(token) ? CommandTree::Name : CommandTree::Alias, name);
  option.Set(CommandTree::Values, Por::Array{});
  if (mayBeSecret)
    option.Set(CommandTree::MayBeSecret, true);
  const std::size_t equals = body.find(ValueSeparator);
  valueText = equals == body.npos ? std::nullopt : std::optional(body.substr(equals + 1));
  return option;
}

bool IsArgumentFileOption(const Por::Unit& option) {
  return MatchesOption(option, "file_params", "f") || MatchesOption(option, "f");
}

/// Appends the options up to the one that names an argument file, which must be the last, and
/// returns that name.
std::optional<std::u16string> ExtractUpToArgumentFile(std::span<const std::u16string> tokens,
                                                      Por::Array& options) {
  std::optional<PendingOption> current;
  SecretTracker secrets;
  for (auto token = tokens.begin(); token != tokens.end(); ++token) {
    const bool mayBeSecret = secrets.IsSecretValue(*token);
    if (!Utils::StartsWithDash(*token)) {
      if (!current)
        throw Error(Code::StrayValue, Format(Msg::ArgumentNotRecognized, MaskArgument(*token)));
      current->ExtractOptionValues(*token);
      continue;
    }
    std::optional<std::u16string_view> valueText;
    Por::Unit option = ExtractOption(*token, mayBeSecret, valueText);
    if (!IsArgumentFileOption(option)) {
      current.emplace(options.emplace_back(std::move(option)));
      if (valueText)
        current->ExtractOptionValues(*valueText);
      continue;
    }
    if (valueText)
      PendingOption(option).ExtractOptionValues(*valueText);
    // What follows would be lost, and a command without it could do far more than was meant.
    if (const auto next = std::next(token); next != tokens.end()) {
      const std::u16string shown = secrets.IsSecretValue(*next) ? u"*" : MaskArgument(*next);
      throw Error(Code::UnexpectedParameter,
                  Format(Msg::ArgumentAfterFile, shown, MaskArgument(*token)));
    }
    return ValuesOf(option).empty() ? u"" : ValuesOf(option).front().As<std::u16string>();
  }
  return std::nullopt;
}

std::vector<std::u16string> ReadArgumentFile(const std::u16string& name) {
  try {
    const auto folder = FileSystem::OpenCurrentDirectory();
    const auto file = folder->OpenFile(name, file_locking::Ranges);
    folder->ThrowIfFailed();
    return LoadTextFileArguments(*file);
  } catch (const Error& cause) {
    throw Error(Code::CannotReadFile, Format(Msg::CannotOpenFile, name)).SetNested(cause);
  }
}

}  // namespace

void ExtractCommandOptions(std::span<const std::u16string> tokens, Por::Array& options) {
  std::set<std::u16string> filesRead;
  std::optional<std::u16string> file = ExtractUpToArgumentFile(tokens, options);
  while (file && filesRead.insert(*file).second)
    file = ExtractUpToArgumentFile(ReadArgumentFile(*file), options);
}

}  // namespace CommandLine
