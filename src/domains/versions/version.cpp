#include "domains/versions/version.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/common/number_text.h"
#include "base/common/token_parser.h"
#include "base/common/trace.h"

namespace MigrationManagement {

namespace {

constexpr std::u16string_view Digits = u"0123456789";
constexpr std::u16string_view BuildPrefix = u"build-";

bool IsAllDigits(std::u16string_view text) {
  return text.find_first_not_of(Digits) == text.npos;
}

std::uint32_t ToNumber(std::u16string_view digits) {
  return static_cast<std::uint32_t>(Common::ParseUnsigned(digits).value_or(0));
}

std::u16string_view TextBefore(std::u16string_view text, char16_t separator) {
  return text.substr(0, text.find(separator));
}

Version ParseVersionParts(std::u16string_view dotted) {
  const std::vector<std::u16string> parts = Core::SplitByDelimiter(dotted, u".");
  if (!std::ranges::all_of(parts, IsAllDigits))
    return {};
  const auto part = [&](std::size_t i) { return i < parts.size() ? ToNumber(parts[i]) : 0; };
  return {.Major = part(0), .Minor = part(1), .Patch = part(2)};
}

std::uint32_t ParseBuild(std::u16string_view word) {
  if (!word.starts_with(BuildPrefix))
    return 0;
  word.remove_prefix(BuildPrefix.size());
  return IsAllDigits(word) ? ToNumber(word) : 0;
}

}  // namespace

Version ParseVersion(std::u16string_view text) {
  // The version is a service's text: of its host, or of a machine that it describes.
  Common::TraceSent(Common::TraceLevel::Debug, u"Parsing version '" + std::u16string(text) + u"'");
  text.remove_prefix(std::min(text.find_first_of(Digits), text.size()));
  if (text.find(BuildPrefix) == text.npos)
    return ParseVersionParts(TextBefore(TextBefore(text, u' '), u'-'));

  const std::vector<std::u16string> words = Core::SplitByDelimiter(text, u" ");
  Version version = ParseVersionParts(words.front());
  if (words.size() > 1)
    version.Build = ParseBuild(words[1]);
  return version;
}

}  // namespace MigrationManagement
