#include "enterprise/command_line/utils/secret_arguments.h"

#include <algorithm>

#include "core/common/text_conversion.h"
#include "enterprise/command_line/utils/command_tree.h"
#include "enterprise/command_line/utils/string_utils.h"
#include "enterprise/common/por/masked_copy.h"

namespace CommandLine {
namespace {

constexpr std::u16string_view Mask = u"*";
constexpr auto NotFound = std::u16string_view::npos;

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

/// A password may hold any character, so the last '@' of the text is taken as its end.
std::u16string MaskAddress(std::u16string_view text) {
  constexpr std::u16string_view SchemeEnd = u"://";
  std::u16string masked(text);
  const std::size_t end = text.rfind(u'@');
  for (std::size_t scheme = text.find(SchemeEnd); end != NotFound && scheme < end;
       scheme = text.find(SchemeEnd, scheme + 1)) {
    const std::size_t userEnd = text.find_first_of(u":/", scheme + SchemeEnd.size());
    if (userEnd < end && text[userEnd] == u':')
      return masked.replace(userEnd + 1, end - userEnd - 1, Mask);
  }
  return masked;
}

void ObscurePasswordOptions(Por::Unit& unit) {
  if (auto* text = unit.AsIf<std::u16string>()) {
    *text = MaskAddress(*text);
  } else if (auto* elements = unit.AsIf<Por::Array>()) {
    std::ranges::for_each(*elements, ObscurePasswordOptions);
  } else if (auto* properties = unit.AsIf<Por::Composite>()) {
    if (properties->Find(CommandTree::Values) && IsSecretOptionName(GetOptionSpelling(unit)))
      properties->Set(CommandTree::Values, Por::Array{Mask});
    properties->ForEach([](Por::Name, Por::Unit& value) { ObscurePasswordOptions(value); });
  }
}

}  // namespace

bool IsSecretOptionName(std::u16string_view name) {
  return Por::Util::IsSecretName(Common::Utf16ToUtf8(name));
}

std::u16string MaskArgument(std::u16string_view token) {
  const Argument argument(token);
  const bool isCommandWord = argument.Name == token;
  if (isCommandWord || !IsSecretOptionName(argument.Name))
    return MaskAddress(token);
  return std::u16string(argument.Title).append(Mask);
}

std::vector<std::u16string> MaskArguments(std::span<const std::u16string> tokens) {
  std::vector<std::u16string> masked;
  bool inSecret = false;
  bool awaitsValue = false;
  for (const std::u16string& token : tokens) {
    // After a bare "--password", "-abc" is more likely the password than an option.
    const bool isOption =
        awaitsValue ? Utils::StartsWithDoubleDash(token) : Utils::StartsWithDash(token);
    if (isOption) {
      const Argument option(token);
      inSecret = IsSecretOptionName(option.Name);
      awaitsValue = inSecret && option.Value.empty();
      masked.push_back(MaskArgument(token));
    } else if (!inSecret) {
      masked.push_back(MaskArgument(token));
    } else if (!token.empty()) {
      awaitsValue = false;
      masked.emplace_back(Mask);
    }
  }
  return masked;
}

std::u16string RenderRawCommand(std::span<const std::u16string> tokens) {
  return Utils::JoinWords(MaskArguments(tokens));
}

Por::Unit CopyWithObscuredPasswords(const Por::Unit& tree) {
  Por::Unit copy = Por::Util::MaskedCopy(tree);
  ObscurePasswordOptions(copy);
  return copy;
}

}  // namespace CommandLine
