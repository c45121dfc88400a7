#include "files/uri/backup_address.h"

#include <gtest/gtest.h>

namespace Common {
namespace {

constexpr std::u16string_view Archive = u"/srv/backups#arl:/vault/machine/system";
constexpr std::u16string_view Backup = u"/srv/backups#arl:/vault/machine/system/BA000001";

enum class Reads { Same, Other, Nothing };

/// Each spelling, against the backup BA000001 of the archive 'system' in /srv/backups, as the rules
/// of addresses read it, and never by its letters.
TEST(BackupAddress, ReadsEachSpellingAsTheBackupThatItNames) {
  const struct {
    const char16_t* Text;
    Reads Expected;
  } cases[] = {
      {u"/srv/backups#arl:/vault/machine/system/BA000001", Reads::Same},
      // Dot segments, resolved; one above the root is dropped.
      {u"/srv/backups#arl:/vault/machine/system/./BA000001", Reads::Same},
      {u"/srv/backups#arl:/vault/machine/other/../system/BA000001", Reads::Same},
      {u"/srv/backups#arl:/../vault/machine/system/BA000001", Reads::Same},
      {u"/srv/backups#arl:/vault/machine/system/%2e/BA000001", Reads::Same},
      {u"/srv/backups#arl:/vault/machine/system/%2E%2e/system/BA000001", Reads::Same},
      // Escapes of characters that need none, in either case.
      {u"/srv/backups#arl:/vault/machine/system/%42A000001", Reads::Same},
      {u"/srv/backups#arl:/vault/machine/%73ystem/BA00000%31", Reads::Same},
      {u"/srv/backups#arl:/vault/machine/sys%74em/BA000001", Reads::Same},
      // The query, the fragment and a segment's parameters name nothing.
      {u"/srv/backups#arl:/vault/machine/system/BA000001?x=1", Reads::Same},
      {u"/srv/backups#arl:/vault/machine/system/BA000001#x", Reads::Same},
      {u"/srv/backups#arl:/vault/machine/system/BA000001#arl", Reads::Same},
      {u"/srv/backups#arl:/vault/machine/system/BA000001;x=1", Reads::Same},
      {u"/srv/backups#arl:/vault/machine/system;v=2/BA000001", Reads::Same},
      {u"/srv/backups#ARL:/vault/machine/system/BA000001", Reads::Same},
      {u"/srv/backups#arl:/vault/machine/system\\BA000001", Reads::Same},
      // The vault's path: runs of separators, one at the end, and dot segments.
      {u"/srv//backups#arl:/vault/machine/system/BA000001", Reads::Same},
      {u"/srv/backups/#arl:/vault/machine/system/BA000001", Reads::Same},
      {u"/srv/./backups#arl:/vault/machine/system/BA000001", Reads::Same},
      {u"/srv/x/../backups#arl:/vault/machine/system/BA000001", Reads::Same},
      // A run of separators is one also before "..", which leads up from "x".
      {u"/srv/backups/x//..#arl:/vault/machine/system/BA000001", Reads::Same},
      {u"file:///srv/backups/x//..#arl:/vault/machine/system/BA000001", Reads::Same},
      {u"file:///srv/backups#arl:/vault/machine/system/BA000001", Reads::Same},
      {u"file:/srv/back%75ps#arl:/vault/machine/system/BA000001", Reads::Same},
      // Other backups: another id, archive, machine or vault.
      {u"/srv/backups#arl:/vault/machine/system/BA000002", Reads::Other},
      {u"/srv/backups#arl:/vault/machine/system/ba000001", Reads::Other},
      {u"/srv/backups#arl:/vault/machine/system%3Bv=2/BA000001", Reads::Other},
      {u"/srv/backups#arl:/vault/machine/website/BA000001", Reads::Other},
      {u"/srv/backups#arl:/vault/other/system/BA000001", Reads::Other},
      {u"/srv/backups2#arl:/vault/machine/system/BA000001", Reads::Other},
      {u"/srv/Backups#arl:/vault/machine/system/BA000001", Reads::Other},
      {u"/mnt/offsite#arl:/vault/machine/system/BA000001", Reads::Other},
      {u"/srv#arl:/vault/machine/system/BA000001", Reads::Other},
      // A file path has no escapes: this is a folder of its own.
      {u"/srv/back%75ps#arl:/vault/machine/system/BA000001", Reads::Other},
      {u"smb://nas/backups#arl:/vault/machine/system/BA000001", Reads::Other},
      // No backup: an escaped separator within a segment, an empty segment, another count of
      // components, a locator with a host, one alone, or one that does not read.
      {u"/srv/backups#arl:/vault/machine/system%2FBA000001", Reads::Nothing},
      {u"/srv/backups#arl:/vault/machine/system%2fBA000001", Reads::Nothing},
      {u"/srv/backups#arl:/vault/machine/system//BA000001", Reads::Nothing},
      {u"/srv/backups#arl:/vault/machine/system/BA000001/", Reads::Nothing},
      {u"/srv/backups#arl:/vault/machine/system/BA000001/.", Reads::Nothing},
      {u"/srv/backups#arl:/vault/machine/system/BA000001/..", Reads::Nothing},
      {u"/srv/backups#arl:/vault/machine/system/BA000001/x", Reads::Nothing},
      {u"/srv/backups#arl:/vault/machine/system", Reads::Nothing},
      {u"/srv/backups#arl:/vault/machine/system/;x=1", Reads::Nothing},
      {u"/srv/backups#arl://vault/machine/system/BA000001", Reads::Nothing},
      {u"/srv/backups#arl:vault/machine/system/BA000001", Reads::Nothing},
      {u"/srv/backups#arl:/vault/machine/system/BA%4", Reads::Nothing},
      {u"/srv/backups#arl:/vault/machine/system%00.old/BA000001", Reads::Nothing},
      {u"/srv/backups#arl:/vault/machine/system/BA000001%00", Reads::Nothing},
      {u"arl:/vault/machine/system/BA000001", Reads::Nothing},
      {u"#arl:/vault/machine/system/BA000001", Reads::Nothing},
      {u"/srv/backups/BA000001", Reads::Nothing},
      {u"", Reads::Nothing},
  };
  const std::optional<BackupAddress> backup = ReadBackupAddress(Backup);
  ASSERT_TRUE(backup);
  EXPECT_EQ(backup->Id, u"BA000001");
  EXPECT_EQ(backup->Archive, ReadArchiveAddress(Archive));
  const BackupAddressReader reader(Archive);
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(text)));
    const std::optional<BackupAddress> read = ReadBackupAddress(text);
    const Reads reads = !read ? Reads::Nothing : *read == *backup ? Reads::Same : Reads::Other;
    EXPECT_EQ(reads, expected);
    // The quick reading of the archive's backups reads each as the whole reading does, or not.
    if (const std::optional<std::u16string_view> id = reader.IdWithin(text)) {
      ASSERT_TRUE(read);
      EXPECT_EQ(read->Archive, backup->Archive);
      EXPECT_EQ(*id, read->Id);
    }
  }
  EXPECT_EQ(reader.IdWithin(Backup), u"BA000001");
}

// An archive's listing may give a backup by its locator alone, which lies in the archive's vault; a
// whole address names its own vault, and what names no backup is read as nothing there too.
TEST(BackupAddress, ReadsABackupThatAListingGivesByItsLocatorInTheArchivesVault) {
  const std::optional<VaultAddress> vault = ReadVaultAddress(u"/srv/backups");
  ASSERT_TRUE(vault);
  const std::optional<BackupAddress> backup = ReadBackupAddress(Backup);
  for (const std::u16string_view alone :
       {u"arl:/vault/machine/system/BA000001", u"#arl:/vault/machine/system/BA000001",
        u"ARL:/vault/machine/./system/%42A000001?x#y", u"arl:/vault/machine/system/BA000001#x"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(alone)));
    EXPECT_FALSE(ReadBackupAddress(alone));
    EXPECT_EQ(ReadListedBackupAddress(alone, *vault), backup);
  }
  EXPECT_EQ(ReadListedBackupAddress(u"/mnt/offsite#arl:/vault/machine/system/BA000001", *vault),
            ReadBackupAddress(u"/mnt/offsite#arl:/vault/machine/system/BA000001"));
  for (const std::u16string_view none :
       {u"arl:/vault/machine/system", u"arl:/vault/machine/system/BA000001/",
        u"arl://host/vault/machine/system/BA000001", u"#BA000001",
        // A locator after the last "#" is the locator, of an archive here.
        u"arl:/vault/machine/system/BA000001#arl:/vault/machine/system", u"BA000001", u""}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(none)));
    EXPECT_FALSE(ReadListedBackupAddress(none, *vault));
  }
}

TEST(BackupAddress, ReadsAVaultAsThePlaceThatItNames) {
  const auto vault = [](std::u16string_view text) { return ReadVaultAddress(text); };
  EXPECT_EQ(vault(u"/srv/backups"), vault(u"/srv/backups/"));
  EXPECT_EQ(vault(u"/srv/backups"), vault(u"/srv//./backups"));
  EXPECT_EQ(vault(u"/srv/backups"), vault(u"file:///srv/backups"));
  EXPECT_NE(vault(u"/srv/backups"), vault(u"/srv/backups2"));
  EXPECT_NE(vault(u"/srv/backups"), vault(u"srv/backups"));
  // A Linux path holds "\\" in its names; elsewhere it separates.
  EXPECT_NE(vault(u"/srv/a\\b"), vault(u"/srv/a/b"));
  EXPECT_NE(vault(u"/srv/backups\\"), vault(u"/srv/backups"));
  EXPECT_EQ(vault(u"C:\\v\\\\a\\"), vault(u"C:\\v\\a"));
  EXPECT_EQ(vault(u"\\\\nas\\share\\"), vault(u"//nas/share"));
  EXPECT_EQ(vault(u"smb://al@NAS/share"), vault(u"smb://nas/share/"));
  EXPECT_EQ(vault(u"smb://%4Eas/share"), vault(u"smb://nas/share"));
  EXPECT_NE(vault(u"smb://nas/share"), vault(u"smb://nas:445/share"));
  // A ':' with no port is none; a host's letters of any script count in no case; a file URI's
  // "localhost" is the machine that no host names.
  EXPECT_EQ(vault(u"smb://nas/share"), vault(u"smb://nas:/share"));
  EXPECT_NE(vault(u"smb://nas/share"), vault(u"smb://nas:0/share"));
  EXPECT_EQ(vault(u"smb://n\u00E4s/share"), vault(u"smb://N\u00C4S/share"));
  EXPECT_EQ(vault(u"smb://n\u00E4s/share"), vault(u"smb://N%C3%84S/share"));
  // Case is folded, not lowered: a sigma and a final sigma are one letter, a capital I with a dot
  // is a small i with the dot, and a dotless i is another letter.
  EXPECT_EQ(vault(u"smb://\u0391\u03A3/share"), vault(u"smb://\u03B1\u03C2/share"));
  EXPECT_EQ(vault(u"smb://\u03B1\u03C3/share"), vault(u"smb://%CE%B1%CF%82/share"));
  EXPECT_EQ(vault(u"smb://\u0130s/share"), vault(u"smb://i\u0307s/share"));
  EXPECT_NE(vault(u"smb://\u0130s/share"), vault(u"smb://is/share"));
  EXPECT_NE(vault(u"smb://\u0131s/share"), vault(u"smb://is/share"));
  EXPECT_EQ(vault(u"/srv/backups"), vault(u"file://LocalHost/srv/backups"));
  EXPECT_NE(vault(u"/srv/backups"), vault(u"file://nas/srv/backups"));
  EXPECT_NE(vault(u"smb://localhost/share"), vault(u"smb:///share"));
  EXPECT_NE(vault(u"hvfs:/local?a"), vault(u"hvfs:/local?b"));
  EXPECT_NE(vault(u"/hsz"), vault(u"velt:/hsz"));
  // A Linux path names no host: after its first "/", a "\\" begins a name.
  EXPECT_EQ(vault(u"/\\x"), vault(u"file:///%5Cx"));
  EXPECT_NE(vault(u"/\\x"), vault(u"//x"));
  EXPECT_FALSE(vault(u""));
  EXPECT_FALSE(vault(u"smb://nas/100%"));
  EXPECT_FALSE(vault(u"smb://nas%00x/share"));
}

// The text by which a vault is found among others is one text for two addresses exactly where they
// are one vault, an escaped separator in a segment and a path that is not rooted included.
TEST(BackupAddress, WritesOneComparedTextForEachVault) {
  const std::u16string_view addresses[] = {u"/srv/backups",
                                           u"/srv/backups/",
                                           u"srv/backups",
                                           u"file:///srv/backups",
                                           u"/srv/a\\b",
                                           u"/\\srv",
                                           u"//srv",
                                           u"/srv/a/b",
                                           u"smb://nas/a%2Fb",
                                           u"smb://nas/a/b",
                                           u"smb://NAS/a/b/",
                                           u"smb://nas:445/a/b",
                                           u"smb://nas/a/b?x",
                                           u"smb://nas/a/b%3Fx",
                                           u"hvfs:/local?velt:hsz",
                                           u"hsz",
                                           u"/",
                                           u"smb://nas"};
  for (const std::u16string_view one : addresses) {
    for (const std::u16string_view other : addresses) {
      SCOPED_TRACE(testing::PrintToString(std::u16string(one) + u" " + std::u16string(other)));
      const std::optional<VaultAddress> first = ReadVaultAddress(one);
      const std::optional<VaultAddress> second = ReadVaultAddress(other);
      ASSERT_TRUE(first && second);
      EXPECT_EQ(WriteComparedText(*first) == WriteComparedText(*second), first == second);
    }
  }
  EXPECT_EQ(WriteComparedText(*ReadVaultAddress(u"smb://NAS:445/a/b/")), u"smb://nas:445/a/b");
}

// The secure zone is one vault by each of its names, and so are its archives and backups; a
// folder of its name, or a name one past it, is another vault.
TEST(BackupAddress, ReadsTheSecureZoneAsOneVaultByEachOfItsNames) {
  const auto zone = ReadVaultAddress(u"velt:/hsz");
  ASSERT_TRUE(zone);
  for (const std::u16string_view name :
       {u"hsz", u"hsz/", u"velt:/hsz", u"velt:///hsz", u"velt:hsz", u"VELT:/hsz",
        u"hvfs:/local?velt:/hsz", u"hvfs:/local?hvfs:/local?velt%3a/hsz", u"velt:hsz/",
        u"velt:/./hsz/", u"velt:x/../hsz", u"hvfs:/local?velt:hsz/"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(name)));
    EXPECT_EQ(ReadVaultAddress(name), zone);
    const auto backup = ReadBackupAddress(std::u16string(name) + u"#arl:/vault/machine/zone/B1");
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup, ReadBackupAddress(u"hsz#arl:/vault/machine/zone/B1"));
  }
  for (const std::u16string_view other :
       {u"/hsz", u"hsz2", u"velt:/hsz2", u"VELT:/HSZ", u"hvfs:/hsz", u"hvfs:/local?hsz",
        u"velt:hsz/x", u"velt:/hsz2/..", u"velt://nas/hsz/", u"velt:/x%2F..%2Fhsz"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(other)));
    EXPECT_NE(ReadVaultAddress(other), zone);
  }
}

// Only an archive's address that a backup's can extend by "/" and the id is read quickly: one with
// a query, a fragment or a dot segment is read whole.
TEST(BackupAddress, ReadsQuicklyOnlyWhatReadsTheSameWhole) {
  for (const std::u16string_view archive :
       {u"/srv/backups#arl:/vault/machine/system?q", u"/srv/backups#arl:/vault/machine/system#f",
        u"/srv/backups#arl:/vault/machine/system?", u"/srv/backups#arl:/vault/machine/system#",
        u"/srv/backups#arl:/vault/machine/x/../system", u"/srv/backups#arl:/vault/machine",
        u"/srv/backups"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(archive)));
    EXPECT_FALSE(BackupAddressReader(archive).IdWithin(std::u16string(archive) + u"/B1"));
  }
  const BackupAddressReader reader(u"/srv/b#x#arl:/vault/machine/system;v");
  EXPECT_EQ(reader.IdWithin(u"/srv/b#x#arl:/vault/machine/system;v/B-1.x_~"), u"B-1.x_~");
  EXPECT_FALSE(reader.IdWithin(u"/srv/b#x#arl:/vault/machine/system;v/.."));
  EXPECT_FALSE(reader.IdWithin(u"/srv/b#x#arl:/vault/machine/system;v/B%31"));
  EXPECT_FALSE(reader.IdWithin(u"/srv/b#x#arl:/vault/machine/system;v/B1;p"));
  EXPECT_FALSE(reader.IdWithin(u"/srv/b#x#arl:/vault/machine/system;v/"));
}

}  // namespace
}  // namespace Common
