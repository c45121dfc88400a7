#include "core/common/address_password.h"

namespace Common {
namespace {

constexpr auto NotFound = std::u16string_view::npos;

}  // namespace

std::u16string MaskAddressPassword(std::u16string_view text) {
  // An address that was taken for a path has lost its second slash.
  constexpr std::u16string_view SchemeEnd = u":/";
  std::u16string masked(text);
  const std::size_t end = text.rfind(u'@');
  for (std::size_t scheme = text.find(SchemeEnd); end != NotFound && scheme < end;
       scheme = text.find(SchemeEnd, scheme + 1)) {
    const std::size_t user = scheme + SchemeEnd.size();
    const std::size_t userEnd = text.find_first_of(u":/", text[user] == u'/' ? user + 1 : user);
    if (userEnd < end && text[userEnd] == u':')
      return masked.replace(userEnd + 1, end - userEnd - 1, u"*");
  }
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
