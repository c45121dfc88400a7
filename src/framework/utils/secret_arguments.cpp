#include "framework/utils/secret_arguments.h"

#include <algorithm>
#include <utility>

#include "base/common/address_password.h"
#include "base/common/text_conversion.h"
#include "data/por/masked_copy.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/string_utils.h"

namespace CommandLine {
namespace {

constexpr std::u16string_view Mask = u"*";

/// Dashes that stand where "-" was meant, as a document's typesetting or a keyboard makes them:
/// the hyphens, the figure, en and em dashes, the bar, the minus sign and their small and wide
/// forms, and the soft hyphen, which shows nothing.
constexpr std::u16string_view OtherDashes =
    u"\u00AD\u2010\u2011\u2012\u2013\u2014\u2015\u2212\uFE58\uFE63\uFF0D";

/// What may stand before the name of an option that is written behind something else.
bool IsLeadIn(char16_t unit) {
  return unit == u'-' || OtherDashes.find(unit) != OtherDashes.npos || IsBlank({&unit, 1});
}

/// The name and what follows it, once a disguise is taken off.
std::u16string_view WithoutLeadIn(std::u16string_view token) {
  return token.substr(
      static_cast<std::size_t>(std::ranges::find_if_not(token, IsLeadIn) - token.begin()));
}

/// "--name=value" in its pieces. A slash counts as a dash, for the "/name:value" of old scripts.
struct Argument {
  explicit Argument(std::u16string_view token) : Disguised(IsDisguisedOption(token)) {
    const std::u16string_view bare =
        Disguised ? WithoutLeadIn(token) : Utils::TrimLeadingAnyOf(token, u"-/");
    Name = Utils::LeadingIdentifier(bare);
    Value = Utils::TrimLeadingAnyOf(bare.substr(Name.size()), u"=");
    Title = token.substr(0, token.size() - Value.size());
  }

  std::u16string_view Name;
  std::u16string_view Value;
  /// All that comes before the value.
  std::u16string_view Title;
  /// No command takes it, whatever its name.
  bool Disguised;
};

/// Credentials are a user name and then a password.
std::size_t CountValuesUpToPassword(std::u16string_view optionName) {
  return Utils::ContainsIgnoreCase(u"cred", optionName) ? 2 : 1;
}

std::size_t CountValues(std::u16string_view text) {
  return std::ranges::count_if(Utils::SplitByToken(text, u","),
                               [](const auto& value) { return !value.empty(); });
}

/// The value of an option that the command does not take is kept back, whatever its name: it may
/// be a mistyped password ("--pasword", "--pw"), and nothing reads it.
bool HoldsSecret(std::u16string_view optionName, const OptionNameCheck& isTaken) {
  return IsSecretOptionName(optionName) || (isTaken && !isTaken(optionName));
}

void MaskValues(Por::Composite& option) {
  for (const Por::Name values : {CommandTree::Values, CommandTree::Written}) {
    if (option.Find(values))
      option.Set(values, Por::Array{Mask});
  }
}

/// An option holds one of them, unless it was written without a value.
bool HoldsValues(const Por::Composite& option) {
  return option.Find(CommandTree::Values) || option.Find(CommandTree::Written);
}

void ObscurePasswordOptions(Por::Unit& unit, const OptionNameCheck& isTaken) {
  if (auto* text = unit.AsIf<std::u16string>()) {
    *text = Common::MaskAddressPassword(*text);
  } else if (auto* elements = unit.AsIf<Por::Array>()) {
    for (Por::Unit& element : *elements)
      ObscurePasswordOptions(element, isTaken);
  } else if (auto* properties = unit.AsIf<Por::Composite>()) {
    if (properties->Find(CommandTree::MayBeSecret))
      *properties = Por::Composite{{std::string(CommandTree::Alias), Mask}};
    else if (HoldsValues(*properties) && HoldsSecret(GetOptionSpelling(unit), isTaken))
      MaskValues(*properties);
    properties->ForEach(
        [&](Por::Name, Por::Unit& value) { ObscurePasswordOptions(value, isTaken); });
  }
}

/// Appends the token with what it holds of secrets kept back.
void AppendMaskedToken(std::u16string& text, std::u16string_view token,
                       const OptionNameCheck& isTaken) {
  const Argument argument(token);
  const bool isCommandWord = argument.Name == token;
  // A word that begins with a slash may as well be a path as an option of old.
  const bool isOption = Utils::StartsWithDash(token);
  if (!isCommandWord &&
      (argument.Disguised || HoldsSecret(argument.Name, isOption ? isTaken : OptionNameCheck())))
    text.append(argument.Title).append(Mask);
  else if (token.find(u'@') == token.npos)
    text.append(token);  // Holds no address's logon: not copied first, as it may be long.
  else
    text.append(Common::MaskAddressPassword(token));
}

std::u16string MaskToken(std::u16string_view token, const OptionNameCheck& isTaken) {
  std::u16string masked;
  AppendMaskedToken(masked, token, isTaken);
  return masked;
}

std::vector<std::u16string> MaskTokens(std::span<const std::u16string> tokens,
                                       const OptionNameCheck& isTaken, bool keepEmptySecrets) {
  std::vector<std::u16string> masked;
  SecretTracker secrets(isTaken);
  for (const std::u16string& token : tokens) {
    if (!secrets.IsSecretValue(token))
      masked.push_back(MaskToken(token, isTaken));
    else if (!token.empty())
      masked.emplace_back(Mask);
    else if (keepEmptySecrets)
      masked.emplace_back();
  }
  return masked;
}

}  // namespace

bool IsSecretOptionName(std::u16string_view name) {
  return Por::Util::IsSecretName(Common::Utf16ToUtf8(name));
}

std::u16string MaskArgument(std::u16string_view token) {
  return MaskToken(token, {});
}

std::u16string MaskRefusedArgument(std::u16string_view token, const OptionNameCheck& isTaken) {
  const std::size_t equals = token.find(u'=');
  if (!Utils::StartsWithDash(token) && equals != token.npos)
    return std::u16string(token.substr(0, equals + 1)).append(Mask);
  // A name alone, once its disguise is taken off, holds nothing to keep back.
  if (IsDisguisedOption(token) && Utils::IsIdentifier(WithoutLeadIn(token)))
    return std::u16string(token);
  return MaskToken(token, isTaken);
}

bool IsDisguisedOption(std::u16string_view token) {
  const std::u16string_view name = WithoutLeadIn(token);
  return !Utils::StartsWithDash(token) && name.size() < token.size() &&
         Utils::StartsWithLetter(name);
}

bool SecretTracker::IsSecretValue(std::u16string_view token) {
  // Where the password is still to come, "-abc" is more likely that password than an option.
  const bool isOption = AwaitedValues > 0
                            ? Utils::StartsWithDoubleDash(token)
                            : Utils::StartsWithDash(token) || IsDisguisedOption(token);
  std::u16string_view values = token;
  if (isOption) {
    const Argument option(token);
    InSecret = option.Disguised || HoldsSecret(option.Name, IsTaken);
    AwaitedValues = InSecret ? CountValuesUpToPassword(option.Name) : 0;
    values = option.Value;
  }
  if (AwaitedValues > 0)
    AwaitedValues -= std::min(AwaitedValues, CountValues(values));
  return InSecret && !isOption;
}

std::vector<std::u16string> MaskEachArgument(std::span<const std::u16string> tokens,
                                             const OptionNameCheck& isTaken) {
  return MaskTokens(tokens, isTaken, /*keepEmptySecrets=*/true);
}

std::vector<std::u16string> MaskArguments(std::span<const std::u16string> tokens,
                                          const OptionNameCheck& isTaken) {
  return MaskTokens(tokens, isTaken, /*keepEmptySecrets=*/false);
}

bool HoldsSecrets(std::span<const std::u16string> tokens, const OptionNameCheck& isTaken) {
  SecretTracker secrets(isTaken);
  for (const std::u16string& token : tokens) {
    // Each is told apart from what MaskArguments would make of it without making that.
    if (secrets.IsSecretValue(token)) {
      if (token != Mask)
        return true;
      continue;
    }
    const Argument argument(token);
    const bool isOption = Utils::StartsWithDash(token);
    if (argument.Name != token &&
        (argument.Disguised ||
         HoldsSecret(argument.Name, isOption ? isTaken : OptionNameCheck()))) {
      if (argument.Value != Mask)
        return true;
    } else if (token.find(u'@') != token.npos && Common::MaskAddressPassword(token) != token) {
      return true;
    }
  }
  return false;
}

std::u16string RenderRawCommand(std::span<const std::u16string> tokens,
                                const OptionNameCheck& isTaken) {
  // Written once into its room: a line of some MiB is neither copied a token at a time first nor
  // grown by doubling.
  std::size_t size = tokens.size();
  for (const std::u16string& token : tokens)
    size += token.size();
  std::u16string text;
  text.reserve(size);
  SecretTracker secrets(isTaken);
  bool first = true;
  for (const std::u16string& token : tokens) {
    const bool isSecret = secrets.IsSecretValue(token);
    if (isSecret && token.empty())
      continue;
    if (!std::exchange(first, false))
      text += u' ';
    if (isSecret)
      text.append(Mask);
    else
      AppendMaskedToken(text, token, isTaken);
  }
  return text;
}

Por::Unit CopyWithObscuredPasswords(const Por::Unit& tree, const OptionNameCheck& isTaken) {
  Por::Unit copy = Por::Util::MaskedCopy(tree);
  ObscurePasswordOptions(copy, isTaken);
  return copy;
}

}  // namespace CommandLine
