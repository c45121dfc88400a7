#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Shows the password of an address such as "ftp://user:password@host" as '*', and the whole logon
// of a host written as "user:password@host", whatever the user name holds: "*@host".

namespace Common {

/// For a text that is one address, or ends in one. A password may hold any character, so the last
/// '@' of the text is taken as its end.
std::u16string MaskAddressPassword(std::u16string_view text);

/// Where MaskAddressPassword finds the password, or the logon, that it writes as '*': its start
/// and its size.
struct FoundPassword {
  std::size_t Start;
  std::size_t Size;
};
std::optional<FoundPassword> FindAddressPassword(std::u16string_view text);

/// For a cell of a listing, which shows its rows as they are: only the password of an address
/// written with its scheme and "//" ("ftp://al:*@nas"). A name such as "u:p@h" or
/// "mail:me@example.org" is no address's logon there, and stays as it is.
std::u16string MaskUrlPassword(std::u16string_view text);

/// For a host as it was typed, in which an '@' can only end a logon: "*@nas" for "al:pw@nas".
std::u16string MaskHostLogon(std::u16string_view host);

/// For sentences that may quote addresses, each of which then ends at the next white space.
std::u16string MaskQuotedAddresses(std::u16string_view prose);

}  // namespace Common
