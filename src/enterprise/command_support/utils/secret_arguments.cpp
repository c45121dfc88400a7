#include "enterprise/command_support/utils/secret_arguments.h"

#include <algorithm>

#include "core/common/address_password.h"
#include "core/common/text_conversion.h"
#include "enterprise/command_support/utils/command_tree.h"
#include "enterprise/command_support/utils/string_utils.h"
#include "enterprise/common/por/masked_copy.h"

namespace CommandLine {
namespace {

constexpr std::u16string_view Mask = u"*";

/// "--name=value" in its pieces. A slash counts as a dash, for the "/name:value" of old scripts.
struct Argument {
  explicit Argument(std::u16string_view token) {
    const std::u16string_view bare = Utils::TrimLeadingAnyOf(token, u"-/");
    Name = Utils::LeadingIdentifier(bare);
    Value = Utils::TrimLeadingAnyOf(bare.substr(Name.size()), u"=");
    Title = token.substr(0, token.size() - Value.size());
  }

  std::u16string_view Name;
  std::u16string_view Value;
  /// All that comes before the value.
  std::u16string_view Title;
};

/// Credentials are a user name and then a password.
std::size_t CountValuesUpToPassword(std::u16string_view optionName) {
  return Utils::ContainsIgnoreCase(u"cred", optionName) ? 2 : 1;
}

std::size_t CountValues(std::u16string_view text) {
  return std::ranges::count_if(Utils::SplitByToken(text, u","),
                               [](const auto& value) { return !value.empty(); });
}

/// The words of secret names that a typing slip may hide from IsSecretOptionName.
constexpr std::u16string_view SecretNameWords[] = {u"password",    u"passwd", u"passphrase",
                                                   u"credentials", u"secret", u"token"};

/// The fewest letters to add, drop, change or swap with a neighbour for `word` to appear anywhere
/// in `name`, in any letter case.
std::size_t DistanceWithin(std::u16string_view word, std::u16string_view name) {
  const auto lower = [](char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
  };
  // Rows of the table of distances between the first i letters of the word and the texts of the
  // name that end at each place; a match may begin anywhere, so the first row is all zero.
  std::vector<std::size_t> before(name.size() + 1), last(name.size() + 1, 0), row(name.size() + 1);
  for (std::size_t i = 1; i <= word.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= name.size(); ++j) {
      const bool same = lower(word[i - 1]) == lower(name[j - 1]);
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && lower(word[i - 1]) == lower(name[j - 2]) &&
          lower(word[i - 2]) == lower(name[j - 1]))
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    before.swap(last);
    last.swap(row);
  }
  return *std::ranges::min_element(last);
}

/// A name that differs from one of a secret by a slip or two, such as "pasword" or
/// "credentails". Other names, such as "columns", are the command's own, even if no help names
/// them.
bool LooksLikeSecretName(std::u16string_view name) {
  return std::ranges::any_of(SecretNameWords, [&](std::u16string_view word) {
    return DistanceWithin(word, name) <= (word.size() >= 8 ? 2u : 1u);
  });
}

/// The value of an option that the command does not take is kept back only when its name looks
/// like that of a secret: the options that a command takes and its help leaves out are shown.
bool HoldsSecret(std::u16string_view optionName, const OptionNameCheck& isTaken) {
  return IsSecretOptionName(optionName) ||
         (isTaken && !isTaken(optionName) && LooksLikeSecretName(optionName));
}

void MaskValues(Por::Composite& option) {
  option.Set(CommandTree::Values, Por::Array{Mask});
  if (option.Find(CommandTree::Written))
    option.Set(CommandTree::Written, Por::Array{Mask});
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
    else if (properties->Find(CommandTree::Values) && HoldsSecret(GetOptionSpelling(unit), isTaken))
      MaskValues(*properties);
    properties->ForEach(
        [&](Por::Name, Por::Unit& value) { ObscurePasswordOptions(value, isTaken); });
  }
}

std::u16string MaskToken(std::u16string_view token, const OptionNameCheck& isTaken) {
  const Argument argument(token);
  const bool isCommandWord = argument.Name == token;
  // A word that begins with a slash may as well be a path as an option of old.
  const bool isOption = Utils::StartsWithDash(token);
  if (isCommandWord || !HoldsSecret(argument.Name, isOption ? isTaken : OptionNameCheck()))
    return Common::MaskAddressPassword(token);
  return std::u16string(argument.Title).append(Mask);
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

bool SecretTracker::IsSecretValue(std::u16string_view token) {
  // Where the password is still to come, "-abc" is more likely that password than an option.
  const bool isOption =
      AwaitedValues > 0 ? Utils::StartsWithDoubleDash(token) : Utils::StartsWithDash(token);
  std::u16string_view values = token;
  if (isOption) {
    const Argument option(token);
    InSecret = HoldsSecret(option.Name, IsTaken);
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

std::u16string RenderRawCommand(std::span<const std::u16string> tokens,
                                const OptionNameCheck& isTaken) {
  return Utils::JoinWords(MaskArguments(tokens, isTaken));
}

Por::Unit CopyWithObscuredPasswords(const Por::Unit& tree, const OptionNameCheck& isTaken) {
  Por::Unit copy = Por::Util::MaskedCopy(tree);
  ObscurePasswordOptions(copy, isTaken);
  return copy;
}

}  // namespace CommandLine
