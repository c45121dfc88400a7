// Paths that a service answers for what it made, compared as the keys of paths are.

#include <gmock/gmock.h>

#include "requests/binding/answer_key.h"

namespace Binding {
namespace {

TEST(PathKey, IsTheSamePathAsAVaultsAddressIsRead) {
  const struct {
    const char16_t* One;
    const char16_t* Other;
    bool Same;
  } cases[] = {
      {u"/srv/vault", u"/srv/vault", true},
      {u"/srv/vault", u"/srv/vault/", true},
      {u"C:\\vault\\", u"C:\\vault", true},
      {u"/", u"/", true},
      {u"/srv/vault", u"/srv/Vault", false},
      {u"/srv/vault", u"/srv/vault//", true},
      {u"/srv/vault", u"/srv/vault/a", false},
      {u"", u"/", false},
      // The root is no separator at the end: "smb:" has none, while an authority has it.
      {u"smb:/", u"smb:", false},
      {u"file://", u"file:///", true},
      // A Linux path has one separator, however many are written in a row, and \ in a name.
      {u"/srv//vault", u"/srv/vault", true},
      {u"//", u"/", true},
      {u"/srv/vault\\", u"/srv/vault", false},
      {u"/srv\\vault", u"/srv/vault", false},
      // So a "\\" after its first "/" begins a name, and names no host.
      {u"/\\x", u"//x", false},
      {u"/\\x", u"\\\\x", false},
      {u"/\\x/", u"/\\x", true},
      // Elsewhere, as on a share, two at the start name the host, and \ is a separator.
      {u"//host/share/", u"//host/share", true},
      {u"\\\\host\\share\\", u"\\\\host\\share", true},
      {u"C:\\vault", u"C:\\\\vault", true},
      // A location is read as every reader of a vault reads it: its host in any letter case, dot
      // segments resolved; the path's letter case counts.
      {u"smb://[FE80::1]:445/share", u"smb://[fe80::1]:445/share/", true},
      {u"smb://NAS/share", u"smb://nas/share", true},
      {u"smb://nas/Share", u"smb://nas/share", false},
      {u"/srv/./backups/", u"/srv/backups", true},
      {u"/srv/x/../backups", u"/srv/backups", true},
      {u"C:\\v\\a\\\\..", u"C:\\v", true},
      {u"/srv/backups", u"/srv/backups2", false},
      // The secure zone is one storage by each of its names, and a name one past them another.
      {u"velt:hsz/", u"hsz", true},
      {u"hvfs:/local?velt:/hsz", u"velt:///hsz", true},
      {u"./hsz", u"velt:/%68sz", true},
      {u"/hsz", u"hsz", false},
      {u"hsz2", u"velt:/hsz", false},
      {u"velt:/HSZ", u"velt:/hsz", false},
      // What lies in the zone is not the zone, nor one another.
      {u"velt:/hsz#arl:/v/m/a/B1", u"velt:/hsz#arl:/v/m/a/B2", false},
      {u"velt:/hsz#arl:/v/m/a", u"hsz", false},
  };
  for (const auto& [one, other, same] : cases) {
    EXPECT_EQ(IsSamePath(one, other), same) << testing::PrintToString(std::u16string(one));
    EXPECT_EQ(IsSamePath(other, one), same) << testing::PrintToString(std::u16string(other));
  }
}

// Within a location by the place that each names, read as a vault's address is read; within what
// lies in a vault as written.
TEST(PathKey, LiesWithinAfterASeparatorOnly) {
  const struct {
    const char16_t* Inner;
    const char16_t* Outer;
    bool Within;
  } cases[] = {
      {u"/v#arl:/v/m/daily/B1", u"/v#arl:/v/m/daily", true},
      {u"/v#arl:/v/m/daily/B1", u"/v#arl:/v/m/daily/", true},
      {u"/v#arl:/v/m/daily", u"/v", true},
      {u"smb://nas/v?q", u"smb://nas/v", true},
      // A share's "#" is a character of its name, as the URI reads it.
      {u"smb://nas/v#f", u"smb://nas/v", false},
      {u"hvfs:/local?x#arl:/v/m/daily", u"hvfs:/local?x", true},
      {u"hvfs:/local?y", u"hvfs:/local?x", false},
      {u"C:\\v\\a", u"C:\\v", true},
      {u"smb://NAS/share/f", u"smb://nas/share/", true},
      {u"smb://nas:445/share/f", u"smb://nas/share", false},
      // Dot segments are resolved, as every reader of a vault resolves them.
      {u"/srv/backups/../other", u"/srv/backups", false},
      {u"/srv/backups/..", u"/srv/backups", false},
      {u"/srv/backups/x/../y", u"/srv/backups", true},
      {u"/srv/./backups/f", u"/srv/backups/.", true},
      {u"/srv/backups/./", u"/srv/backups", false},
      {u"smb://nas/share/../other/f", u"smb://nas/share", false},
      {u"smb://nas/share//../other/f", u"smb://nas/share", false},
      {u"/srv/backups/../other#arl:/v/m/daily", u"/srv/backups", false},
      // On a Linux path no character but "/" is special: "?", "#" and "\\" are in names.
      {u"/v?q", u"/v", false},
      {u"/srv/a#b", u"/srv", true},
      {u"/srv/a#b", u"/srv/a", false},
      {u"/\\x/f", u"/\\x", true},
      {u"/\\x/f", u"//x", false},
      {u"/v#arl:/v/m/daily2/B1", u"/v#arl:/v/m/daily", false},
      {u"/v#arl:/v/m/daily", u"/v#arl:/v/m/daily", false},
      {u"/v#arl:/v/m/daily", u"/v#arl:/v/m/daily/B1", false},
      {u"/v#arl:/v/m/Daily/B1", u"/v#arl:/v/m/daily", false},
      {u"/v/a", u"", false},
      {u"/srv//v/B1", u"/srv/v", true},
      {u"/srv/v\\B1", u"/srv/v", false},
      {u"hsz#arl:/hsz/m/daily", u"hsz", true},
  };
  for (const auto& [inner, outer, within] : cases)
    EXPECT_EQ(IsPathWithin(inner, outer), within) << testing::PrintToString(std::u16string(inner));
}

}  // namespace
}  // namespace Binding
