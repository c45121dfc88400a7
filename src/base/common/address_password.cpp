#include "base/common/address_password.h"

#include <algorithm>

#include "base/common/characters.h"
#include "base/common/unit_search.h"

namespace Common {
namespace {

constexpr auto NotFound = std::u16string_view::npos;

/// What may open an address that a longer text quotes: "'al:pw@nas'".
constexpr std::u16string_view Openers = u"'\"(<[";

/// Where the user part of a host typed with its logon would begin: after the quotes that open the
/// text, and after the "=" of "--host=" when that comes before any colon.
std::size_t FindUserStart(std::u16string_view text, std::size_t end) {
  const std::size_t start = std::min(text.find_first_not_of(Openers), end);
  const std::size_t equals = text.substr(0, end).find(u'=', start);
  return equals < text.find(u':', start) ? equals + 1 : start;
}

/// Whether `user`, which stands before an '@', is a logon such as "al:pw", "CORP/al:pw" or
/// "al@corp:pw". A logon holds a colon; a path such as "/srv/a:b" or "C:\\d" is none. What follows
/// the '@' has no say: a host left out or mistyped ("al:pw@", "al:pw@ nas") leaves the logon in
/// front of it, as the errors of a connection show it.
bool IsLogon(std::u16string_view user) {
  if (user.find(u':') == NotFound)
    return false;
  if (user.front() == u'/' || user.front() == u'\\')
    return false;
  const bool isDrive = user.size() >= 3 && IsAsciiLetter(user[0]) && user[1] == u':' &&
                       (user[2] == u'\\' || user[2] == u'/');
  return !isDrive;
}

}  // namespace

std::optional<FoundPassword> FindAddressPassword(std::u16string_view text) {
  // An address that was taken for a path has lost its second slash.
  constexpr std::u16string_view SchemeEnd = u":/";
  // Most texts hold no '@', and some are a hundred kilobytes of ids.
  if (FindUnit(text, u'@') == NotFound)
    return std::nullopt;
  const std::size_t end = text.rfind(u'@');
  bool isUrl = false;
  for (std::size_t scheme = text.find(SchemeEnd); scheme < end;
       scheme = text.find(SchemeEnd, scheme + 1)) {
    const std::size_t user = scheme + SchemeEnd.size();
    const bool hasBothSlashes = text[user] == u'/';
    isUrl = isUrl || hasBothSlashes;
    const std::size_t userEnd = text.find_first_of(u":/", hasBothSlashes ? user + 1 : user);
    if (userEnd < end && text[userEnd] == u':')
      return FoundPassword{userEnd + 1, end - userEnd - 1};
  }
  // The '@' of a URL without a password is in its path, or ends its user name.
  if (isUrl)
    return std::nullopt;
  // A host typed with its logon, as "--host=al:pw@nas" may be. There is no telling where a user
  // name that may hold '@', '/' or ':' ends, so the whole of it goes.
  const std::size_t user = FindUserStart(text, end);
  if (!IsLogon(text.substr(user, end - user)))
    return std::nullopt;
  return FoundPassword{user, end - user};
}

std::u16string MaskAddressPassword(std::u16string_view text) {
  std::u16string masked(text);
  if (const std::optional<FoundPassword> found = FindAddressPassword(text))
    masked.replace(found->Start, found->Size, u"*");
  return masked;
}

std::u16string MaskUrlPassword(std::u16string_view text) {
  constexpr std::u16string_view SchemeEnd = u"://";
  std::u16string masked(text);
  if (FindUnit(text, u'@') == NotFound)
    return masked;
  const std::size_t end = text.rfind(u'@');
  for (std::size_t scheme = text.find(SchemeEnd); scheme < end;
       scheme = text.find(SchemeEnd, scheme + 1)) {
    const std::size_t user = scheme + SchemeEnd.size();
    const std::size_t userEnd = text.find_first_of(u":/", user);
    if (userEnd < end && text[userEnd] == u':')
      return masked.replace(userEnd + 1, end - userEnd - 1, u"*");
  }
  return masked;
}

std::u16string MaskHostLogon(std::u16string_view host) {
  const std::size_t end = host.rfind(u'@');
  if (end == NotFound)
    return std::u16string(host);
  return u'*' + std::u16string(host.substr(end));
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
