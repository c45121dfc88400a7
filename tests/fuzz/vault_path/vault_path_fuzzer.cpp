// The input is two locations in UTF-8, one on each side of the first line feed. Each reader of a
// vault's address is held to what it promises of both: the compared text is one for every
// spelling of a vault and another for every other vault; two paths are the same as paths exactly
// where they read as one place, either way round; and a path lies within another by the places
// that both name, whatever their spelling, never within itself or within what lies in it.

#include "base/common/text_conversion.h"
#include "files/uri/backup_address.h"
#include "files/uri/uri_utility.h"
#include "requests/binding/answer_key.h"
#include "tests/fuzz/support/target.h"

using namespace Common;
using namespace Fuzz;

namespace {

/// A vault's address that may be spelt otherwise by what is appended to it: one that reads, with no
/// query, fragment or locator that the appended text would join, and a name or a host that what is
/// appended follows (after a bare root, as of "/" or "smb:/", a second separator would begin a
/// host); and not the secure zone, whose names are a list of their own.
std::optional<VaultAddress> Respellable(std::u16string_view text) {
  if (text.find_first_of(u"?#%") != text.npos || NamesSecureZone(text))
    return std::nullopt;
  std::optional<VaultAddress> vault = ReadVaultAddress(text);
  if (vault && vault->Path.empty() && vault->Host.empty())
    return std::nullopt;
  return vault;
}

/// Other spellings of the vault at `text`, each of which reads as that vault: a separator at its
/// end, a run of them, and dot segments.
std::vector<std::u16string> Respellings(std::u16string_view text) {
  const std::u16string written(text);
  return {written + u"/", written + u"//", written + u"/.", written + u"/x/..", written + u"/./"};
}

void CheckComparedText(std::u16string_view one, std::u16string_view other) {
  const std::optional<VaultAddress> first = ReadVaultAddress(one);
  const std::optional<VaultAddress> second = ReadVaultAddress(other);
  if (first && second)
    Require((WriteComparedText(*first) == WriteComparedText(*second)) == (*first == *second),
            "two vaults have one compared text exactly where they are one vault");
  const std::optional<VaultAddress> vault = Respellable(one);
  if (!vault)
    return;
  for (const std::u16string& spelling : Respellings(one)) {
    const std::optional<VaultAddress> respelt = ReadVaultAddress(spelling);
    Require(respelt && WriteComparedText(*respelt) == WriteComparedText(*vault),
            "every spelling of one vault has its compared text");
  }
}

void CheckSamePath(std::u16string_view one, std::u16string_view other) {
  const bool same = Binding::IsSamePath(one, other);
  Require(same == Binding::IsSamePath(other, one), "one path is the same as another either way");
  Require(!same || !Binding::IsPathWithin(one, other), "no path lies within one that it is");
  // A location's path is the place that it names.
  if (one.find(u'#') == one.npos && other.find(u'#') == other.npos) {
    const std::optional<VaultAddress> first = ReadVaultAddress(one);
    const std::optional<VaultAddress> second = ReadVaultAddress(other);
    if (first && second)
      Require(same == (*first == *second), "two locations are the same where they read as one");
  }
  if (Respellable(one)) {
    for (const std::u16string& spelling : Respellings(one))
      Require(Binding::IsSamePath(spelling, one), "every spelling of a location is that location");
  }
}

void CheckWithin(std::u16string_view inner, std::u16string_view outer) {
  const bool within = Binding::IsPathWithin(inner, outer);
  Require(!within || !Binding::IsPathWithin(outer, inner), "no two paths lie within each other");
  Require(!Binding::IsPathWithin(inner, inner), "no path lies within itself");
  if (Respellable(inner) && outer.find(u'#') == outer.npos) {
    for (const std::u16string& spelling : Respellings(inner))
      Require(Binding::IsPathWithin(spelling, outer) == within,
              "a path lies within another whatever its spelling");
  }
  if (Respellable(outer)) {
    const std::u16string written(outer);
    for (const std::u16string& spelling : Respellings(outer))
      Require(Binding::IsPathWithin(inner, spelling) == within,
              "a path lies within another whatever the other's spelling");
    Require(Binding::IsPathWithin(written + u"/x", outer), "a folder below a location is within");
    Require(!Binding::IsPathWithin(written + u"/x/../..", outer) &&
                !Binding::IsPathWithin(written + u"/..", outer),
            "what dot segments lead out of a location is not within it");
  }
}

}  // namespace

void Fuzz::TestOneInput(std::string_view input) {
  const std::size_t end = input.find('\n');
  // A text ends at a NUL, also at one that was written as an overlong sequence.
  const std::u16string one = Utf8ToUtf16(input.substr(0, end)).c_str();
  const std::u16string other =
      end == input.npos ? one : std::u16string(Utf8ToUtf16(input.substr(end + 1)).c_str());
  CheckComparedText(one, other);
  CheckSamePath(one, other);
  CheckSamePath(other, one);
  CheckWithin(one, other);
  CheckWithin(other, one);
}
