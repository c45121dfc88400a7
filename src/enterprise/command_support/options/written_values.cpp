#include "enterprise/command_support/options/written_values.h"

#include <algorithm>

namespace CommandLine {
namespace {

constexpr char16_t Quote = u'"';
constexpr char16_t Separator = u',';

/// The white space of Unicode.
constexpr std::u16string_view Blanks =
    u"\t\n\v\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009"
    u"\u200A\u2028\u2029\u202F\u205F\u3000";

/// Whether `text` is a member in quotes that ends where its closing quote is.
bool IsQuotedMember(std::u16string_view text, std::size_t closing) {
  return closing != text.npos && (closing + 1 == text.size() || text[closing + 1] == Separator);
}

void AppendMembers(std::u16string_view text, std::vector<std::u16string>& members) {
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t closing =
        text[position] == Quote ? text.find(Quote, position + 1) : text.npos;
    if (IsQuotedMember(text, closing)) {
      members.emplace_back(text.substr(position + 1, closing - position - 1));
      position = closing + 1;
    } else {
      const std::size_t end = std::min(text.find(Separator, position), text.size());
      members.emplace_back(text.substr(position, end - position));
      position = end;
    }
    // The comma after this member: one at the very end leaves an empty member behind it.
    if (position < text.size() && ++position == text.size())
      members.emplace_back();
  }
}

std::u16string_view TakeOffQuotes(std::u16string_view text) {
  const bool isQuoted =
      text.size() >= 2 && text.front() == Quote && text.find(Quote, 1) == text.size() - 1;
  return isQuoted ? text.substr(1, text.size() - 2) : text;
}

}  // namespace

bool IsBlank(std::u16string_view text) {
  return std::ranges::all_of(text, [](char16_t unit) { return Blanks.find(unit) != Blanks.npos; });
}

std::vector<std::u16string> SplitWrittenMembers(std::span<const std::u16string> written) {
  std::vector<std::u16string> members;
  for (const std::u16string& text : written)
    AppendMembers(text, members);
  return members;
}

std::u16string JoinWrittenText(std::span<const std::u16string> written) {
  std::u16string text;
  for (const std::u16string& part : written)
    text.append(text.empty() ? u"" : u",").append(TakeOffQuotes(part));
  return text;
}

}  // namespace CommandLine
