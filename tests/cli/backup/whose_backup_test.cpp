// Whose a backup is: every command that tells a backup as made tells only what its own work made,
// held by what it sent and what the archives held before it began, never by a clock alone.

#include <atomic>
#include <csignal>
#include <filesystem>
#include <map>

#include "base/common/guid.h"
#include "base/common/number_text.h"
#include "domains/data_management/item_keys.h"
#include "files/uri/backup_address.h"
#include "interfaces/disk.h"
#include "interfaces/dml_view.h"
#include "interfaces/instance.h"
#include "interfaces/message_processor.h"
#include "tests/cli/backup/backup_test.h"
#include "tests/support/fake_service/decode.h"
#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/fake_service/items/item_query.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"
#include "tests/support/fake_service/vms/vm_items.h"

namespace Testing {
namespace {

using Fake::MiB;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using Text = std::u16string;
using ItemKeys = std::vector<Gtob::Gxt::ItemKey>;

using Uris = std::vector<std::u16string>;

constexpr Common::Guid WebId = Common::MakeGuid("7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71");
constexpr Common::Guid ServerId = Common::MakeGuid("2B7C9E41-58D3-4A6F-B0E2-7C1D9F3A5E86");
constexpr Common::Guid OtherPlan = Common::MakeGuid("0BE00000-0000-0000-0000-00000000000A");

/// The archive 'system' in '/srv/backups', and what each command that makes a backup backs up: the
/// files /etc, disk 1, the virtual machine web, and the configuration of the server esx2.lab.
class WhoseBackup : public BackupTest {
protected:
  WhoseBackup() {
    Machine.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 40 * MiB, .Free = 10 * MiB});
    Disks.SetMachine(Machine);
    Fake::AddVmDisks(Tree,
                     Fake::AddVmOn(Tree, Fake::AddVmServer(Tree, u"S-1", u"esx1.lab"),
                                   Common::GuidToText(WebId), u"web"),
                     Machine);
    Vms.Add({.ID = WebId, .Type = 4, .Parameters = {{u"Type", u"vmwesx"}}});
    Vms.Add({.ID = ServerId, .Type = 5, .FullPath = u"esx2.lab"});
    Fake::AddResolvableVmServer(Tree, Common::GuidToText(ServerId), u"esx2.lab");
  }

  /// Every command that tells a backup as made.
  static inline const std::string Lines[] = {
      "backup file --include=/etc --loc=/srv/backups --arc=system",
      "backup disk --disk=1 --loc=/srv/backups --arc=system",
      "backup vm --vmname=web --loc=/srv/backups --arc=system",
      "backup esxi_config --vmserver_name=esx2.lab --loc=/srv/backups --arc=system",
  };
  static inline const std::string Named = "The result of the backup names backup '";
  static inline const std::string NotMade = ": it is not the backup that the command made.";

  /// A backup of 'system' with an id of its own.
  std::u16string AddBackup(ArchiveManagement::SliceInfo slice = {.CreationTime = MadeInTheRun}) {
    return AddSlice(Tree, System, u"B" + Common::ToDecimalText(++Backups), slice).GetLocalID();
  }

  Fake::DiskLayout Machine;
  Fake::DiskManager Disks{Service, Tree, Model};
  Fake::VirtualInfrastructure Vms{Service};
  const Fake::ItemTree::Key System =
      AddArchive(Tree, AddVault(Tree, u"/srv/backups"), {.Settings = {.Name = u"system"}});
  std::atomic<std::uint32_t> Backups = 0;
};

// The result names a backup that the command did not make: one that the archive held before the
// command began, made in the very second that its activity began; or one of another archive or
// another vault that the service cannot describe, which is held by its URI alone. Each is refused,
// naming the backup and what it contradicts, and nothing is told as made, not even in a warning.
TEST_F(WhoseBackup, TellsOnlyWhatItsOwnWorkMade) {
  const std::int64_t began = MadeInTheRun;
  const struct {
    const char* Kind;
    /// What the work does as it runs, and what its result names; `earlier` is a backup of another
    /// job, made in the second that this command's activity is to begin.
    std::function<Uris(Fake::Activity& activity, const std::u16string& earlier)> Work;
    std::string Says;
  } cases[] = {
      {"held before, made in the second that the activity began",
       [&](Fake::Activity& activity, const std::u16string& earlier) {
         activity.Change([&](Por::Unit& row) { row.Set("Period.StartTime", began); });
         AddBackup();  // Its own, which the service leaves unnamed.
         return Uris{earlier};
       },
       "which archive 'system' in '/srv/backups' held before the command began" + NotMade},
      {"another archive, undescribed",
       [](Fake::Activity&, const std::u16string&) {
         return Uris{u"/srv/backups#arl:/vault/machine/website/BA0000FF"};
       },
       "/srv/backups#arl:/vault/machine/website/BA0000FF', which is in none of the archives that "
       "the command backs up to ('system' in '/srv/backups')" +
           NotMade},
      {"another vault, undescribed",
       [](Fake::Activity&, const std::u16string&) {
         return Uris{u"/mnt/offsite#arl:/vault/machine/system/BA0000FF"};
       },
       "/mnt/offsite#arl:/vault/machine/system/BA0000FF', which is in none of the archives that "
       "the command backs up to ('system' in '/srv/backups')" +
           NotMade},
  };
  for (const std::string& line : Lines) {
    SCOPED_TRACE(line);
    for (const auto& [kind, work, says] : cases) {
      SCOPED_TRACE(kind);
      Work.OnEach([&, earlier = AddBackup({.CreationTime = began})](Fake::Activity& activity) {
        activity.Succeed(MakeBackupResult(work(activity, earlier)));
      });
      const auto run = Halvcmd(line);
      EXPECT_THAT(run, FailedWith(0x1512082, Named));
      EXPECT_THAT(run, FailedWith(0x1512082, says));
      EXPECT_THAT(run.Out, Not(HasSubstr("Created backup")));
      EXPECT_THAT(run.Err, Not(HasSubstr("has been created")));
    }
    // Its own passes.
    Work.OnEach(Making([&] { return Uris{AddBackup()}; }));
    const auto run = Halvcmd(line);
    EXPECT_THAT(run, Succeeded());
    EXPECT_THAT(run.Out, HasSubstr("Created backup: B" + std::to_string(Backups) + "\n"));
  }
}

// A backup is told by its address read as an address, never by its letters: the backup that the
// archive held before, however the result spells it, is refused as held before; a spelling that
// reads as no backup, or as one in another vault, is refused as such. The command's own backup,
// spelt otherwise, is its own all the same.
TEST_F(WhoseBackup, ReadsTheAddressThatTheResultNamesAsAnAddress) {
  const std::string heldBefore = "which archive 'system' in '/srv/backups' held before";
  const std::string noBackup = "whose address does not read as that of a backup of an archive";
  const std::string inNone = "which is in none of the archives that the command backs up to";
  const struct {
    /// The vault's address and the locator's, before the id and after it.
    const char16_t* Vault;
    const char16_t* Before;
    const char16_t* After;
    const std::string* Says;
  } spellings[] = {
      {u"/srv/backups", u"arl:/vault/machine/system/./", u"", &heldBefore},
      {u"/srv/backups", u"arl:/vault/machine/website/../system/", u"", &heldBefore},
      {u"/srv/backups", u"arl:/../vault/machine/system/", u"", &heldBefore},
      {u"/srv/backups", u"arl:/vault/machine/system/%2e/", u"", &heldBefore},
      {u"/srv/backups", u"arl:/vault/machine/system/%2E%2E/system/", u"", &heldBefore},
      {u"/srv/backups", u"arl:/vault/machine/%73ystem/%42", u"", &heldBefore},
      {u"/srv/backups", u"arl:/vault/machine/%73YSTEM/", u"", &inNone},
      {u"/srv/backups", u"arl:/vault/machine/system/", u"?x=1", &heldBefore},
      {u"/srv/backups", u"arl:/vault/machine/system/", u"#x", &heldBefore},
      {u"/srv/backups", u"arl:/vault/machine/system/", u";x=1", &heldBefore},
      {u"/srv/backups", u"arl:/vault/machine/system;v=1/", u"", &heldBefore},
      {u"/srv/backups", u"ARL:/vault/machine/system\\", u"", &heldBefore},
      {u"/srv//backups/", u"arl:/vault/machine/system/", u"", &heldBefore},
      {u"/srv/./backups", u"arl:/vault/machine/system/", u"", &heldBefore},
      {u"file:///srv/backups", u"arl:/vault/machine/system/", u"", &heldBefore},
      {u"/srv/backups", u"arl:/vault/machine/system%2F", u"", &noBackup},
      {u"/srv/backups", u"arl:/vault/machine/system%2f", u"", &noBackup},
      {u"/srv/backups", u"arl:/vault/machine/system//", u"", &noBackup},
      {u"/srv/backups", u"arl:/vault/machine/system/", u"/", &noBackup},
      {u"/srv/backups", u"arl:/vault/machine/system/", u"/..", &noBackup},
      {u"/srv/backups", u"arl://vault/machine/system/", u"", &noBackup},
      {u"/srv/backups", u"arl:/vault/machine/system%00.old/", u"", &noBackup},
      {u"", u"arl:/vault/machine/system/", u"", &noBackup},
      {u"/srv/backups2", u"arl:/vault/machine/system/", u"", &inNone},
      {u"/mnt/offsite", u"arl:/vault/machine/system/", u"", &inNone},
      {u"/srv/Backups", u"arl:/vault/machine/system/", u"", &inNone},
      // A file path has no escapes: this is a folder of its own.
      {u"/srv/back%75ps", u"arl:/vault/machine/system/", u"", &inNone},
  };
  for (const std::string& line : Lines) {
    SCOPED_TRACE(line);
    for (const auto& [vault, before, after, says] : spellings) {
      const Text id = u"B" + Common::ToDecimalText(Backups + 1);
      AddBackup({.CreationTime = MadeInTheRun});
      const Text spelt = Text(vault) + (*vault ? u"#" : u"") + before +
                         (Text(before).ends_with(u"%42") ? id.substr(1) : id) + after;
      SCOPED_TRACE(Common::Utf16ToUtf8(spelt));
      Work.OnEach(Making([&] {
        AddBackup();  // Its own, which the service leaves unnamed.
        return Uris{spelt};
      }));
      const auto run = Halvcmd(line);
      EXPECT_THAT(run, FailedWith(0x1512082, Named + Common::Utf16ToUtf8(spelt) + "'"));
      EXPECT_THAT(run, FailedWith(0x1512082, *says));
      EXPECT_THAT(run.Out, Not(HasSubstr("Created backup")));
    }
    // Its own, spelt otherwise, is its own; the service describes it by the address that it
    // knows, so it is told as made and not described.
    Work.OnEach(Making([&] {
      const Text own = AddBackup();
      return Uris{own.substr(0, own.rfind(u'/')) + u"/./" + own.substr(own.rfind(u'/') + 1)};
    }));
    const auto run = Halvcmd(line);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr("Backup '/srv/backups#arl:/vault/machine/system/./B" +
                                   std::to_string(Backups) + "' has been created"));
  }
}

// What the command keeps of the backups read before is exact, however many: the archive's own
// listing may spell a backup otherwise than as the archive's address and its id, or by its locator
// alone, which lies in the archive's vault, and thousands of them go beyond the memory of the
// spool to its file. Each, held before, is refused in any spelling, a GUID in either case and in
// braces as every command that takes a backup reads it; the backup that the work makes, whose id
// none of them has, is the command's.
TEST_F(WhoseBackup, KeepsTheBackupsReadBeforeExactly) {
  const std::string line = Lines[0];
  const Text first =
      Text(u"/srv/backups#arl:/vault/machine/system/./") + u"BA000000-0000-0000-0000-000000000000";
  AddSlice(Tree, System, u"first", {.SliceUri = first, .CreationTime = MadeInTheRun});
  AddSlice(Tree, System, u"alone",
           {.SliceUri = u"arl:/vault/machine/system/alone#x", .CreationTime = MadeInTheRun});
  // Ids as long as a GUID's: some 300 kB of them.
  for (int number = 1; number <= 3000; ++number)
    AddSlice(Tree, System,
             u"BA000000-0000-0000-0000-" + Common::ToDecimalText(100000000000 + number),
             {.CreationTime = MadeInTheRun});
  for (const Text& named : {Text(u"/srv/backups#arl:/vault/machine/system/"
                                 u"BA000000-0000-0000-0000-000000000000"),
                            Text(u"/srv/backups#arl:/vault/machine/system/"
                                 u"BA000000-0000-0000-0000-100000003000?last"),
                            Text(u"/srv/backups#arl:/vault/machine/system/alone"),
                            Text(u"/srv/backups#arl:/vault/machine/system/"
                                 u"ba000000-0000-0000-0000-100000000001"),
                            Text(u"/srv/backups#arl:/vault/machine/system/"
                                 u"%7Bba000000-0000-0000-0000-00000000000%30%7D")}) {
    SCOPED_TRACE(Common::Utf16ToUtf8(named));
    Work.OnEach(Making([&] { return Uris{named}; }));
    EXPECT_THAT(Halvcmd(line),
                FailedWith(0x1512082, "which archive 'system' in '/srv/backups' held before"));
  }
  Work.OnEach(Making([&] {
    return Uris{AddSlice(Tree, System, u"BA000000-0000-0000-0000-100000003001",
                         {.CreationTime = MadeInTheRun})
                    .GetLocalID()};
  }));
  const auto run = Halvcmd(line);
  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, HasSubstr("Created backup: BA000000-0000-0000-0000-100000003001\n"));
}

// A result that names one backup twice, spelt alike or otherwise, tells one backup as two made, and
// names none in the other stage: it is refused, naming both. A backup in each stage is taken.
TEST_F(WhoseBackup, RefusesOneBackupNamedTwice) {
  const Fake::ItemTree::Key weekly =
      AddArchive(Tree, DMS::MakeVaultItemKey(u"/srv/backups"), {.Settings = {.Name = u"weekly"}});
  for (const std::string& line : Lines) {
    SCOPED_TRACE(line);
    const std::string twoStages = line + " --loc=/srv/backups --arc=weekly";
    for (const Text& again : {Text(u""), Text(u"./")}) {
      Text own, spelt;
      Work.OnEach(Making([&] {
        own = AddBackup();
        spelt = own.substr(0, own.rfind(u'/') + 1) + again + own.substr(own.rfind(u'/') + 1);
        return Uris{own, spelt};
      }));
      const auto run = Halvcmd(twoStages);
      EXPECT_THAT(run, FailedWith(0x1512082, Named + Common::Utf16ToUtf8(own) +
                                                 "' twice, the second time as '" +
                                                 Common::Utf16ToUtf8(spelt) + "'"));
      EXPECT_THAT(run.Out, Not(HasSubstr("Created backup")));
      EXPECT_THAT(run.Err, Not(HasSubstr("has been created")));
    }
    Work.OnEach(Making([&] {
      return Uris{AddBackup(), AddSlice(Tree, weekly, u"W" + Common::ToDecimalText(Backups.load()),
                                        {.CreationTime = MadeInTheRun})
                                   .GetLocalID()};
    }));
    const auto run = Halvcmd(twoStages);
    EXPECT_THAT(run, Succeeded());
    EXPECT_THAT(run.Out, HasSubstr("Created backup: W" + std::to_string(Backups) + "\n"));
  }
}

// An archive's name stands in its address as the documents write it: a backup into an archive of
// any name that a service takes, new or there before, is told as made by each command that makes
// one. A name whose variable the service fills in ("[Machine Name]", sent as "%Machine Name%")
// is one too.
TEST_F(WhoseBackup, TellsABackupIntoAnArchiveOfAnyNameThatAServiceTakes) {
  const struct {
    const char* Typed;
    const char16_t* Sent;
  } names[] = {
      {"[Machine Name]", u"%Machine Name%"},
      {"a[b", u"a[b"},
      {"a]b", u"a]b"},
      {"a#b", u"a#b"},
      {"a?b", u"a?b"},
      {"a%b", u"a%b"},
      {"100%", u"100%"},
      {"q/r", u"q/r"},
      {"q\\r", u"q\\r"},
      {"a;b", u"a;b"},
      {"sys%74em", u"sys%74em"},
      {"my docs", u"my docs"},
  };
  const Fake::ItemTree::Key vault = DMS::MakeVaultItemKey(u"/srv/backups");
  for (const std::string& line : Lines) {
    SCOPED_TRACE(line);
    const std::string before = line.substr(0, line.find("--arc="));
    for (const auto& [typed, sent] : names) {
      SCOPED_TRACE(typed);
      std::optional<Fake::ItemTree::Key> archive;
      for (int run = 0; run < 2; ++run) {
        const Text id = u"N" + Common::ToDecimalText(++Backups);
        Work.OnEach(Making([&] {
          if (!archive)
            archive = AddArchive(Tree, vault, {.Settings = {.Name = sent}});
          return Uris{AddSlice(Tree, *archive, id, {.CreationTime = MadeInTheRun}).GetLocalID()};
        }));
        const auto made = Halvcmd(before + "'--arc=" + typed + "'");
        EXPECT_THAT(made, Succeeded());
        EXPECT_THAT(made.Out, HasSubstr("Created backup: " + Common::Utf16ToUtf8(id) + "\n"));
      }
    }
  }
}

// A vault on an IPv6 host is backed up to as any other, by each command, however the service
// writes the host's letters.
TEST_F(WhoseBackup, BacksUpToAVaultOnAnIpv6Host) {
  const Fake::ItemTree::Key archive =
      AddArchive(Tree, AddVault(Tree, u"smb://[fe80::1]/share"),
                 {.ArchiveUri = u"smb://[FE80::1]/share/#arl:/vault/machine/system",
                  .Settings = {.Name = u"system"}});
  for (const std::string& line : Lines) {
    SCOPED_TRACE(line);
    const std::string before = line.substr(0, line.find("--loc="));
    const Text id = u"V" + Common::ToDecimalText(++Backups);
    Work.OnEach(Making([&] {
      return Uris{AddSlice(Tree, archive, id, {.CreationTime = MadeInTheRun}).GetLocalID()};
    }));
    const auto run = Halvcmd(before + "'--loc=smb://[fe80::1]/share' --arc=system");
    EXPECT_THAT(run, Succeeded());
    EXPECT_THAT(run.Out, HasSubstr("Created backup: " + Common::Utf16ToUtf8(id) + "\n"));
  }
}

// A vault typed with a separator at its end, a run of them or a dot segment, as a shell's
// completion of a folder writes it, is the vault that the service answers by its own address: the
// backup made there is told as made, by each command.
TEST_F(WhoseBackup, TellsABackupAsMadeInAVaultTypedAsAnotherSpellingOfItsAddress) {
  // The service knows each vault by its own address, and answers for it by any spelling of that.
  static constexpr const char16_t* Vaults[] = {u"/srv/backups", u"smb://nas/share",
                                               u"smb://[fe80::1]:445/share"};
  const auto ownAddress = [](std::u16string_view asked) -> std::optional<Text> {
    for (const char16_t* vault : Vaults) {
      if (Common::ReadVaultAddress(asked) == Common::ReadVaultAddress(vault))
        return vault;
    }
    return std::nullopt;
  };
  Service.Handle(LocationManagement::LocationManager::FindLocation,
                 [&](const Text& uri, auto&, bool, LocationManagement::Location& found) {
                   found.LocationUri = ownAddress(uri).value_or(uri);
                 });
  const struct {
    const char* Typed;
    const char16_t* Vault;
  } spellings[] = {
      {"/srv/backups/", u"/srv/backups"},
      {"/srv//backups", u"/srv/backups"},
      {"/srv/./backups/", u"/srv/backups"},
      {"smb://nas/share/", u"smb://nas/share"},
      {"smb://NAS/share", u"smb://nas/share"},
      {"smb://[fe80::1]:445/share/", u"smb://[fe80::1]:445/share"},
      {"smb://[FE80::1]:445/share", u"smb://[fe80::1]:445/share"},
  };
  for (const auto& [typed, own] : spellings) {
    SCOPED_TRACE(typed);
    const Fake::ItemTree::Key vault =
        own == Text(u"/srv/backups") ? DMS::MakeVaultItemKey(own) : AddVault(Tree, own);
    std::optional<Fake::ItemTree::Key> archive;
    for (const std::string& line : Lines) {
      SCOPED_TRACE(line);
      const Text id = u"T" + Common::ToDecimalText(++Backups);
      Work.OnEach(Making([&] {
        if (!archive)
          archive = AddArchive(Tree, vault, {.Settings = {.Name = u"documents"}});
        return Uris{AddSlice(Tree, *archive, id, {.CreationTime = MadeInTheRun}).GetLocalID()};
      }));
      const std::string before = line.substr(0, line.find("--loc="));
      const auto run = Halvcmd(before + "'--loc=" + typed + "' --arc=documents");
      EXPECT_THAT(run, Succeeded());
      EXPECT_THAT(run.Out, HasSubstr("Created backup: " + Common::Utf16ToUtf8(id) + "\n"));
    }
  }
}

// No two names read as one: the archive "sys%74em" is not "system", so a backup of "system" is in
// none of the archives that a backup into "sys%74em" names; and where the service writes the name
// as typed, so that its address reads as "system", the archive is refused before the plan is sent,
// naming both. Among the archives that a variable may give, such an archive is left out with a
// warning, and a backup into another is told as made. "." and ".." have no address at all.
TEST_F(WhoseBackup, ReadsNoArchiveAsAnotherWhoseNameReadsAlike) {
  const Fake::ItemTree::Key vault = DMS::MakeVaultItemKey(u"/srv/backups");
  AddArchive(Tree, AddVault(Tree, u"/srv/escaped"), {.Settings = {.Name = u"sys%74em"}});
  AddArchive(Tree, vault,
             {.ArchiveUri = u"/srv/backups#arl:/vault/machine/sys%74em",
              .Settings = {.Name = u"sys%74em"}});
  // Written as typed, which reads as no address.
  AddArchive(Tree, vault,
             {.ArchiveUri = u"/srv/backups#arl:/vault/machine/x]y", .Settings = {.Name = u"x]y"}});
  const Text earlier = AddBackup();
  for (const std::string& line : Lines) {
    SCOPED_TRACE(line);
    const std::string before = line.substr(0, line.find("--loc="));
    const std::size_t sent = Work.GetMessages().size();
    Work.OnEach(Making([&] { return Uris{earlier}; }));
    EXPECT_THAT(Halvcmd(before + "--loc=/srv/backups --arc=sys%74em"),
                FailedWith(0x151205C,
                           "The service shows archive 'sys%74em' in '/srv/backups' at "
                           "the address '/srv/backups#arl:/vault/machine/sys%74em', "
                           "which reads as that of archive 'system'"));
    EXPECT_THAT(Work.GetMessages(), testing::SizeIs(sent));

    Work.OnEach(Making([&] {
      return Uris{u"/srv/escaped#arl:/vault/machine/system/" +
                  earlier.substr(earlier.rfind(u'/') + 1)};
    }));
    const auto other = Halvcmd(before + "--loc=/srv/escaped --arc=sys%74em");
    EXPECT_THAT(other, FailedWith(0x1512082,
                                  "which is in none of the archives that the command "
                                  "backs up to ('sys%74em' in '/srv/escaped')"));
    EXPECT_THAT(other.Out, Not(HasSubstr("Created backup")));

    Work.OnEach(Making([&] { return Uris{AddBackup()}; }));
    const auto byVariable = Halvcmd(before + "--loc=/srv/backups '--arc=[Machine Name]'");
    EXPECT_EQ(byVariable.Status, 0) << byVariable.Err;
    EXPECT_THAT(byVariable.Out, HasSubstr("Created backup: B" + std::to_string(Backups) + "\n"));
    EXPECT_THAT(byVariable.Err,
                HasSubstr("Warning 0x151205c: Archive 'sys%74em' in '/srv/backups' is left out of "
                          "the archives that the name '%Machine Name%' may give"));
    EXPECT_THAT(byVariable.Err,
                HasSubstr("Warning 0x151205c: Archive 'x]y' in '/srv/backups' is left out of "
                          "the archives that the name '%Machine Name%' may give"));

    for (const char* dots : {".", ".."}) {
      const std::size_t sentNow = Work.GetMessages().size();
      EXPECT_THAT(Halvcmd(before + "--loc=/srv/backups --arc=" + dots),
                  FailedWith(0x151202D, "The archive name '" + std::string(dots) +
                                            "' is invalid: no archive's address can hold it."));
      EXPECT_THAT(Work.GetMessages(), testing::SizeIs(sentNow));
    }
  }
}

// The archive that the command finds in its vault lies in that vault by its own address: one that
// the service answers in another vault, or in one whose path begins as this one's does, is
// refused before anything is sent; and a backup there, of an archive that the work makes, is in
// none of the archives that the command backs up to.
TEST_F(WhoseBackup, HoldsTheArchiveFoundInAVaultToThatVault) {
  const Fake::ItemTree::Key other = AddVault(Tree, u"/srv/other");
  std::size_t archives = 0;
  for (const std::u16string_view elsewhere : {u"/mnt/offsite", u"/srv/other2", u"/srv/oth%65r"}) {
    SCOPED_TRACE(Common::Utf16ToUtf8(elsewhere));
    const Text name = Text(u"first") + static_cast<char16_t>(u'a' + archives++);
    const Text uri = Text(elsewhere) + u"#arl:/vault/machine/" + name;
    AddArchive(Tree, other, {.ArchiveUri = uri, .Settings = {.Name = name}});
    const std::string line =
        "backup file --include=/etc --loc=/srv/other --arc=" + Common::Utf16ToUtf8(name);
    const std::size_t sent = Work.GetMessages().size();
    const auto refused = Halvcmd(line);
    EXPECT_THAT(
        refused,
        FailedWith(0x151205C, "The service shows archive '" + Common::Utf16ToUtf8(name) +
                                  "' in '/srv/other' at the address '" + Common::Utf16ToUtf8(uri) +
                                  "', which does not read as that of an archive in that vault"));
    EXPECT_THAT(Work.GetMessages(), testing::SizeIs(sent));

    // Made by the work, it is found only once the work has ended.
    const Text made = u"made" + name;
    Work.OnEach(Making([&] {
      const Text backup = Text(elsewhere) + u"#arl:/vault/machine/" + made + u"/B1";
      AddSlice(Tree,
               AddArchive(Tree, other,
                          {.ArchiveUri = Text(elsewhere) + u"#arl:/vault/machine/" + made,
                           .Settings = {.Name = made}}),
               u"B1", {.SliceUri = backup, .CreationTime = MadeInTheRun});
      return Uris{backup};
    }));
    const auto run =
        Halvcmd("backup file --include=/etc --loc=/srv/other --arc=" + Common::Utf16ToUtf8(made));
    EXPECT_THAT(run, FailedWith(0x1512082,
                                "which is in none of the archives that the command "
                                "backs up to ('" +
                                    Common::Utf16ToUtf8(made) + "' in '/srv/other')"));
    EXPECT_THAT(run.Out, Not(HasSubstr("Created backup")));
    EXPECT_THAT(run.Err, Not(HasSubstr("has been created")));
  }
}

// The secure zone is one vault by each of its names: an archive that the service shows in it by
// any of them lies in it by any other, and a backup that it held before is refused however its
// zone is named. A folder of the zone's name, a name one past it, and another vault are not the
// zone.
TEST_F(WhoseBackup, TakesTheSecureZoneByEachOfItsNames) {
  const Text zoneNames[] = {u"hsz",      u"velt:/hsz", u"velt:///hsz",
                            u"velt:hsz", u"VELT:/hsz", u"hvfs:/local?velt:/hsz"};
  std::map<Text, Fake::ItemTree::Key> vaults;
  const auto vaultOf = [&](const Text& uri) {
    return vaults.try_emplace(uri, AddVault(Tree, uri)).first->second;
  };
  std::size_t archives = 0;
  /// An archive of a name of its own in the vault `stage`, which the service shows at an address
  /// in `vault`.
  const auto addArchive = [&](const Text& stage, const Text& vault) {
    // A name may not end with a digit.
    const std::size_t number = archives++;
    const Text name = Text(u"zone") + static_cast<char16_t>(u'a' + number / 26) +
                      static_cast<char16_t>(u'a' + number % 26);
    const Fake::ItemTree::Key archive = AddArchive(
        Tree, vaultOf(stage),
        {.ArchiveUri = vault + u"#arl:/vault/machine/" + name, .Settings = {.Name = name}});
    return std::pair(Common::Utf16ToUtf8(name), archive);
  };
  const auto lineFor = [](const Text& stage, const std::string& archive) {
    return "backup disk --disk=1 --loc=" + Common::Utf16ToUtf8(stage) + " --arc=" + archive;
  };
  for (const Text& stage : zoneNames) {
    for (const Text& vault : zoneNames) {
      SCOPED_TRACE(Common::Utf16ToUtf8(stage) + " against " + Common::Utf16ToUtf8(vault));
      const auto [name, archive] = addArchive(stage, vault);
      AddSlice(Tree, archive, u"B0", {.CreationTime = MadeInTheRun});
      Work.OnEach(Making([&, archive = archive] {
        return Uris{AddSlice(Tree, archive, u"B1", {.CreationTime = MadeInTheRun}).GetLocalID()};
      }));
      const auto run = Halvcmd(lineFor(stage, name));
      EXPECT_THAT(run, Succeeded());
      EXPECT_THAT(run.Out, HasSubstr("Created backup: B1\n"));

      // The backup held before, with the zone named otherwise.
      const Text held = (vault == u"hsz" ? u"velt:/hsz" : u"hsz") + Text(u"#arl:/vault/machine/") +
                        Common::Utf8ToUtf16(name) + u"/B0";
      Work.OnEach(Making([&] { return Uris{held}; }));
      EXPECT_THAT(Halvcmd(lineFor(stage, name)),
                  FailedWith(0x1512082, "which archive '" + name + "' in '" +
                                            Common::Utf16ToUtf8(stage) + "' held before"));
    }
  }
  const std::pair<Text, Text> refused[] = {
      {u"velt:/hsz", u"/hsz"},
      {u"hsz", u"/hsz"},
      {u"velt:/hsz", u"hsz2"},
      {u"hsz", u"velt:/hsz2"},
      {u"velt:/hsz", u"VELT:/HSZ"},
      {u"hsz", u"/srv/backups"},
      {u"velt:/hsz", u"/srv/backups"},
      {u"/hsz", u"hsz"},
      {u"hsz2", u"hsz"},
      {u"velt:/hsz2", u"velt:/hsz"},
      {u"VELT:/HSZ", u"hsz"},
  };
  for (const auto& [stage, vault] : refused) {
    SCOPED_TRACE(Common::Utf16ToUtf8(stage) + " against " + Common::Utf16ToUtf8(vault));
    const auto [name, archive] = addArchive(stage, vault);
    const std::size_t sent = Work.GetMessages().size();
    EXPECT_THAT(
        Halvcmd(lineFor(stage, name)),
        FailedWith(0x151205C, "The service shows archive '" + name + "' in '" +
                                  Common::Utf16ToUtf8(stage) + "' at the address '" +
                                  Common::Utf16ToUtf8(vault) + "#arl:/vault/machine/" + name +
                                  "', which does not read as that of an archive "
                                  "in that vault"));
    EXPECT_THAT(Work.GetMessages(), testing::SizeIs(sent));
  }
}

// A vault is the place that its address names, however the service spells it: a ':' with no
// port after it, a host's letters of any script in another case (folded, so that "ασ", "ας" and
// "ΑΣ" are one host), a file URI's "localhost", the zone's path with a separator at its end or a
// dot segment. An archive that the service shows there lies in that vault, and a backup that the
// archive held before, spelt so, is refused.
TEST_F(WhoseBackup, TakesAVaultBySpellingsOfItsAddressThatTheListsOfNamesLeaveOut) {
  const struct {
    const char16_t* Stage;
    const char16_t* Shown;
    const char16_t* Held;
  } spellings[] = {
      {u"smb://n\u00E4s/share", u"smb://N\u00C4S:/share/", u"smb://N%C3%84S:/share"},
      // A final sigma is its capital's sigma, as is the sigma that lowering makes of it elsewhere:
      // case is folded, not lowered.
      {u"smb://\u03B1\u03C3/share", u"smb://\u0391\u03A3/share", u"smb://%CE%B1%CF%82/share"},
      {u"/srv/spelt", u"file://localhost/srv/spelt", u"file://LocalHost/srv/./spelt/"},
      {u"hsz", u"velt:hsz/", u"velt:/./hsz"},
      {u"velt:/hsz", u"hvfs:/local?velt:hsz/", u"velt:x/../hsz"},
  };
  char16_t letter = u'a';
  for (const auto& [stage, shown, held] : spellings) {
    SCOPED_TRACE(Common::Utf16ToUtf8(shown));
    const Text name = Text(u"spelt") + letter++;
    const Fake::ItemTree::Key archive = AddArchive(
        Tree, AddVault(Tree, stage),
        {.ArchiveUri = Text(shown) + u"#arl:/vault/machine/" + name, .Settings = {.Name = name}});
    AddSlice(Tree, archive, u"B0", {.CreationTime = MadeInTheRun});
    const std::string line = "backup disk --disk=1 --loc=" + Common::Utf16ToUtf8(stage) +
                             " --arc=" + Common::Utf16ToUtf8(name);
    Work.OnEach(Making([&, archive = archive] {
      return Uris{AddSlice(Tree, archive, u"B1", {.CreationTime = MadeInTheRun}).GetLocalID()};
    }));
    const auto run = Halvcmd(line);
    EXPECT_THAT(run, Succeeded());
    EXPECT_THAT(run.Out, HasSubstr("Created backup: B1\n"));

    const Text before = Text(held) + u"#arl:/vault/machine/" + name + u"/B0";
    Work.OnEach(Making([&] { return Uris{before}; }));
    EXPECT_THAT(Halvcmd(line),
                FailedWith(0x1512082, "which archive '" + Common::Utf16ToUtf8(name) + "' in '" +
                                          Common::Utf16ToUtf8(stage) + "' held before"));
  }
}

// Ctrl-C while the archive's backups are read, which the service never answers: nothing has been
// sent, and the command says so rather than that its work may still be running.
TEST_F(WhoseBackup, SaysThatNothingWasStartedWhenInterruptedBeforeThePlan) {
  namespace Views = Dml::ViewManagement::ViewManager;
  AddBackup();
  const std::size_t before = Service.GetMessages(Views::OpenStaticView).size();
  // The views that come before the read of the archive's backups, as a run shows them.
  ASSERT_THAT(Halvcmd(Lines[0]), Succeeded());
  const std::vector<Ipc::CallMessage> views = Service.GetMessages(Views::OpenStaticView);
  const auto children = std::ranges::find_if(views, [&](const Ipc::CallMessage& view) {
    const std::optional<Fake::ItemQuery> query =
        Fake::ReadItemQuery(std::get<0>(Fake::Decode(Views::OpenStaticView, view)));
    return query && query->Wants == Fake::ItemQuery::Kind::Children &&
           query->Keys == ItemKeys{System};
  });
  ASSERT_NE(children, views.end());
  const std::size_t sent = Work.GetMessages().size();
  const auto run = InterruptAt(Views::OpenStaticView, children - views.begin() - before, Lines[0]);
  EXPECT_EQ(run.Status, -SIGINT);
  EXPECT_THAT(run.Err, HasSubstr("Interrupted while the backups that archive "
                                 "'/srv/backups#arl:/vault/machine/system' holds were read, "
                                 "before the plan was sent: no backup was started"));
  EXPECT_THAT(run.Err, Not(HasSubstr("may still be running")));
  EXPECT_THAT(Work.GetMessages(), testing::SizeIs(sent));
}

// Ctrl-C during the reads that come before the plan, which the service never answers: the location
// looked up, the disks that the backup takes. Nothing has been sent of the backup, and the command
// says so rather than that its work may still be running.
TEST_F(WhoseBackup, SaysThatNoBackupWasStartedWhenInterruptedWhileItReads) {
  const std::pair<std::string, Fake::MethodKey> reads[] = {
      {Lines[0], LocationManagement::LocationManager::FindLocation},
      {Lines[1], DiskManagement::DiskManager::GetView},
  };
  for (const auto& [line, read] : reads) {
    SCOPED_TRACE(line);
    const std::size_t sent = Work.GetMessages().size();
    const auto run = InterruptAt(read, 0, line);
    EXPECT_EQ(run.Status, -SIGINT);
    EXPECT_THAT(run.Err, HasSubstr("error 0x15120a0: Interrupted while the service was asked what "
                                   "the backup needs, before the plan was sent: no backup was "
                                   "started."));
    EXPECT_THAT(run.Err, Not(HasSubstr("may still be running")));
    EXPECT_THAT(Work.GetMessages(), testing::SizeIs(sent));
  }
}

// The backups that the archive held wait, beyond what memory keeps, in a file of the folder of
// temporary files. Where that file takes no more, the command says so, naming the folder, and
// sends no plan.
TEST_F(WhoseBackup, SaysThatNoBackupWasStartedWhereTheTemporaryFolderTakesNoMore) {
  // Far more than memory keeps of them.
  for (std::uint32_t number = 0; number < 6000; ++number)
    AddSlice(Tree, System, u"BA" + Common::ToDecimalText(1'000'000'000 + number) + u"-0000-0000",
             {.CreationTime = MadeInTheRun});
  const std::string runtime = Folder / "run";
  std::filesystem::create_directory(runtime);
  const Launch inRuntime{.Environment = {{"XDG_RUNTIME_DIR", runtime}}};
  Work.OnEach(Making([&] { return Uris{AddBackup()}; }));
  ASSERT_THAT(Halvcmd(Lines[0], inRuntime), Succeeded());

  const std::size_t sent = Work.GetMessages().size();
  Launch full = inRuntime;
  full.FileSizeLimit = 1000;
  const auto run = Halvcmd(Lines[0], full);
  EXPECT_THAT(run, FailedWith(0x151002E,
                              "Failed to keep the backups that the archives hold in the "
                              "folder of temporary files '" +
                                  runtime +
                                  "', where they wait to be told from the backup that "
                                  "the command makes. No backup was started."));
  EXPECT_THAT(run.Err, HasSubstr(runtime));
  EXPECT_THAT(Work.GetMessages(), testing::SizeIs(sent));
  EXPECT_TRUE(std::filesystem::is_empty(runtime));
}

// An activity begins once: one whose start moves while it is followed is no activity of this
// command's, here a start moved back five days to name a backup of four days ago.
TEST_F(WhoseBackup, RefusesAnActivityWhoseStartMoves) {
  constexpr std::int64_t FiveDaysAgo = 1'700'000'000;
  constexpr std::int64_t Day = 86'400;
  std::size_t started = 0;
  for (const std::string& line : Lines) {
    SCOPED_TRACE(line);
    const std::u16string old = AddBackup({.CreationTime = FiveDaysAgo + Day});
    Work.OnEach([](Fake::Activity& activity) {
      activity.Change([](Por::Unit& row) { row.Set("Period.StartTime", FiveDaysAgo + 5 * Day); });
    });
    auto process = Start(line + " --progress");
    Fake::Activity activity = Work.AwaitFollowed(++started);
    activity.Progress(50);
    process.AwaitOutput("50%");
    activity.Change([](Por::Unit& row) { row.Set("Period.StartTime", FiveDaysAgo); });
    activity.Succeed(MakeBackupResult({old}));

    const auto run = process.Wait();
    EXPECT_THAT(run, FailedWith(0x1520022, Common::GuidToString(activity.GetId())));
    EXPECT_THAT(run, FailedWith(0x1520025,
                                "began at 19.11.2023 22:13:20, but a later row of it "
                                "says that it began at 14.11.2023 22:13:20"));
    EXPECT_THAT(run.Out, Not(HasSubstr("Created backup")));
    EXPECT_THAT(run.Err, Not(HasSubstr("has been created")));
  }
}

// With --async the id of the activity is all that the command tells: an id that the start answers
// with, of another client's activity, is neither printed nor stopped, and the refusal names the
// field of the work that tells them apart, with both values.
TEST_F(WhoseBackup, WithAsyncPrintsTheIdOfItsOwnActivityAlone) {
  bool answerWithTheirs = true;
  Service.Handle(Tol::MessageProcessor::Process,
                 [&, work = Work](const Tol::CommandMessage& message, Common::Guid& id) mutable {
                   Fake::Activity own = work.Add();
                   own.ShowArgument(*message.Argument);
                   id = own.GetId();
                   if (!answerWithTheirs)
                     return;
                   Por::Unit theirs = *message.Argument;
                   theirs.Set("ProtectionPlanData.ID", OtherPlan);
                   Fake::Activity rival = work.Add();
                   rival.ShowArgument(theirs);
                   id = rival.GetId();
                 });
  for (const std::string& line : Lines) {
    SCOPED_TRACE(line);
    answerWithTheirs = true;
    const auto refused = Halvcmd(line + " --async");
    EXPECT_THAT(refused, FailedWith(0x1520022, "but the activity is not this command's"));
    EXPECT_THAT(refused, FailedWith(0x1520025,
                                    " sent, 0BE00000-0000-0000-0000-00000000000A "
                                    "shown): it is not this command's."));
    EXPECT_EQ(refused.Out, "");

    answerWithTheirs = false;
    const auto run = Halvcmd(line + " --async");
    EXPECT_THAT(run, Succeeded());
    EXPECT_THAT(run.Out, testing::MatchesRegex("AC000000-0000-0000-0000-0000000000..\n"));
  }
  EXPECT_THAT(Work.GetControls(), IsEmpty());
}

}  // namespace
}  // namespace Testing
