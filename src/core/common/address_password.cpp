#include "core/common/address_password.h"

namespace Common {
namespace {

constexpr auto NotFound = std::u16string_view::npos;

/// What may stand in a user name: "al", "j.doe", "CORP\\al".
bool IsUserNameUnit(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
         (unit >= u'0' && unit <= u'9') || unit == u'.' || unit == u'_' || unit == u'-' ||
         unit == u'\\';
}

/// What may come right before an address in a longer text: "--host=", "'", a blank.
bool IsAddressStart(std::u16string_view text, std::size_t position) {
  return position == 0 || std::u16string_view(u" \t'\"=(<[,").find(text[position - 1]) != NotFound;
}

/// The colon of "user:password@host", with no scheme before it; NotFound if there is none. A
/// drive, as in "C:\\f@x", is no user.
std::size_t FindHostPasswordColon(std::u16string_view text, std::size_t end) {
  for (std::size_t colon = text.find(u':'); colon < end; colon = text.find(u':', colon + 1)) {
    std::size_t user = colon;
    while (user > 0 && IsUserNameUnit(text[user - 1]))
      --user;
    const char16_t next = text[colon + 1];
    const bool isDrive = colon - user == 1 && next == u'\\';
    if (user < colon && IsAddressStart(text, user) && next != u'/' && !isDrive)
      return colon;
  }
  return NotFound;
}

}  // namespace

std::u16string MaskAddressPassword(std::u16string_view text) {
  // An address that was taken for a path has lost its second slash.
  constexpr std::u16string_view SchemeEnd = u":/";
  std::u16string masked(text);
  const std::size_t end = text.rfind(u'@');
  if (end == NotFound)
    return masked;
  for (std::size_t scheme = text.find(SchemeEnd); scheme < end;
       scheme = text.find(SchemeEnd, scheme + 1)) {
    const std::size_t user = scheme + SchemeEnd.size();
    const std::size_t userEnd = text.find_first_of(u":/", text[user] == u'/' ? user + 1 : user);
    if (userEnd < end && text[userEnd] == u':')
      return masked.replace(userEnd + 1, end - userEnd - 1, u"*");
  }
  // A host typed with its logon, as "--host=al:pw@nas" may be.
  if (const std::size_t colon = FindHostPasswordColon(text, end); colon != NotFound)
    return masked.replace(colon + 1, end - colon - 1, u"*");
  return masked;
}

std::u16string MaskQuotedAddresses(std::u16string_view prose) {
  // Only a word with an '@' can change, and most of what is shown has none at all.
  if (prose.find(u'@') == NotFound)
    return std::u16string(prose);
  std::u16string masked;
  while (!prose.empty()) {
    const std::size_t space = prose.find_first_of(u" \t\n");
    const std::u16string_view word = space == NotFound ? prose : prose.substr(0, space + 1);
    masked += MaskAddressPassword(word);
    prose.remove_prefix(word.size());
  }
  return masked;
}

}  // namespace Common
