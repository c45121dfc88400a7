// Every command that takes an archive by its name finds it in one way: the one archive of that name
// that the vault lists, or none at all.

#include <functional>

#include "base/common/text_conversion.h"
#include "data/por/dump.h"
#include "data/schema/unit_conversion.h"
#include "domains/data_management/item_keys.h"
#include "files/uri/backup_address.h"
#include "interfaces/archive.h"
#include "interfaces/location.h"
#include "interfaces/profile_vault.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"

namespace Testing {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

const std::string ReindexCommand = "DCEA4CED-01A8-4D40-8EBA-D7EEEF96764C";
/// An item that is not the item that its key names.
constexpr Common::ErrorCode ItemContradicted = 0x14B002D;

/// What each command needs besides the archive, which comes first; and whether it reads the
/// archive's backups from the archive service's list of them.
const std::pair<std::string, bool> Lines[] = {
    {"list backups ", false},
    {"list content ", false},
    {"export archive {} --target=/srv/copies --target_arc=copy", false},
    {"export backup {} --backup=B1 --target=/srv/copies --target_arc=copy", true},
    {"replicate backup {} --target=/srv/copies --backup=all", false},
    {"consolidate backup {} --backup=6E0F7B43-5A17-4C8E-9D59-0F1E2A3B4C5D", true},
    {"convert full {} --backup=B1", true},
    {"change archive password {} --new_password=hunter2", false},
    // The list tells whether B1 is the archive's last backup, and so whether the archive goes.
    {"delete backup {} --backup=B1", true},
    {"delete archive ", false},
    {"mount {} --volume=1-1 --mount_point=/mnt/settings", true},
    {"mount vm {} --backup=B1", true},
    {"validate archive ", false},
    {"validate backup ", true},
    {"recover file {} --target=/tmp/recovered", true},
    {"recover mbr {} --disk=1 --target_disk=1", true},
    {"recover lvm_structure ", true},
    {"recover vm {} --vmname=web", true},
    {"catalog archive ", false},
    {"catalog backup {} --backup=B1", false},
    {"catalog delete archive ", false},
    {"delete hsz_files ", false},
};

/// The line with `--arc=<name>` and the options of its place, the vault typed as `vault`.
std::string WithArchive(const std::string& line, const std::string& name,
                        const std::string& vault = "/srv/vault") {
  const bool inZone = line.starts_with("delete hsz_files");
  // The catalog takes no archive password.
  const bool withPassword = !line.starts_with("catalog");
  std::string archive = inZone ? "" : "--loc=" + vault + " ";
  archive += "--arc=" + name + (withPassword ? " --password=pw" : "");
  const std::size_t slot = line.find("{}");
  return slot == std::string::npos ? line + archive
                                   : line.substr(0, slot) + archive + line.substr(slot + 2);
}

std::string VaultOf(const std::string& line) {
  return line.starts_with("delete hsz_files") ? "velt:/hsz" : "/srv/vault";
}

const std::u16string Vaults[] = {u"/srv/vault", u"velt:/hsz"};

/// The archives that the commands look for; the password of all is "pw".
class ArchiveCommands : public CliTest {
public:
  /// An archive of that name in each vault, of that machine, with the backups B1 and B2 if asked.
  void AddToEachVault(std::u16string_view machine, std::u16string_view name, bool withBackups) {
    for (const std::u16string& vault : Vaults) {
      const std::u16string uri =
          vault + u"#arl:/vault/" + std::u16string(machine) + u"/" + std::u16string(name);
      const auto archive = Archives.Add(
          vault, {.ArchiveUri = uri, .Settings = {.Name = std::u16string(name)}}, u"pw");
      if (withBackups) {
        Archives.AddBackup(archive, u"B1", {.CreationTime = 1700000000});
        Archives.AddBackup(archive, u"B2", {.CreationTime = 1700003600});
      }
    }
  }

  /// The one archive of each vault is of that name, and the vault gives it for any name asked.
  void AnswerEveryNameWith(std::u16string_view name) {
    AddToEachVault(u"machine", name, true);
    for (const std::u16string& vault : Vaults)
      Tree.IgnorePathElements(DMS::MakeVaultItemKey(vault));
  }

  Fake::FakeService& GetService() { return Service; }
  Fake::ItemTree& GetTree() { return Tree; }

protected:
  /// That the line changed nothing: no message other than those that reindex the archive, and no
  /// password lent.
  void ExpectNothingDone(const std::string& line) {
    for (const Tol::CommandMessage& message : Work.GetMessages())
      EXPECT_EQ(Common::GuidToString(message.Command), ReindexCommand) << line;
    EXPECT_THAT(Service.GetCalls(AccessManagement::ProfileVault::AddTempAccount), IsEmpty())
        << line;
  }

  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
};

/// Two archives named "settings" in the vault and two in the secure zone, each pair listed with the
/// one that has no backups first.
class ArchiveLookup : public ArchiveCommands {
protected:
  ArchiveLookup() {
    AddToEachVault(u"old", u"settings", false);
    AddToEachVault(u"machine", u"settings", true);
  }
};

TEST_F(ArchiveLookup, RefusesANameThatTwoArchivesAnswerToAndListsThem) {
  for (const auto& [line, readsBackups] : Lines) {
    const std::string vault = VaultOf(line);
    const std::string command = WithArchive(line, "settings");
    EXPECT_THAT(
        Halvcmd(command),
        FailedWith(0x1512053, "More than one archive in '" + vault +
                                  "' is named 'settings': " + vault + "#arl:/vault/old/settings, " +
                                  vault + "#arl:/vault/machine/settings. Nothing was done."))
        << command;
    ExpectNothingDone(command);
  }
}

TEST_F(ArchiveLookup, RefusesANameThatNoArchiveAnswersToAndNamesIt) {
  for (const auto& [line, readsBackups] : Lines) {
    const std::string command = WithArchive(line, "setting");
    EXPECT_THAT(Halvcmd(command),
                FailedWith(0x1510065, "There is no archive 'setting' in '" + VaultOf(line) + "'."))
        << command;
    ExpectNothingDone(command);
    // Named as the line shows it: a name written as a word of its own up to its first '=', and
    // without the extension that the lookup leaves out.
    std::string owned = command;
    owned.replace(owned.find("--arc=setting"), 13, "--arc setting=Qz8pw7Kv.lmb");
    const RunResult run = Halvcmd(owned);
    EXPECT_THAT(
        run, FailedWith(0x1510065, "There is no archive 'setting=*' in '" + VaultOf(line) + "'."))
        << owned;
    EXPECT_THAT(run.Err, Not(HasSubstr("Qz8pw7Kv"))) << owned;
  }
}

/// A service that contradicts itself about the archive "settings" of both vaults: its answer for
/// the vault and its description of each line's place.
struct Contradiction {
  std::string Name;
  std::function<void(ArchiveCommands&)> Serve;
  /// Only the lines that read the list of the archive's backups meet it.
  bool InBackupList;
  std::function<std::string(const std::string& vault)> Refusal;
  Common::ErrorCode Code = 0x151205C;
};

void PrintTo(const Contradiction& contradiction, std::ostream* out) {
  *out << contradiction.Name;
}

/// Describes the backups asked about, less the last, or with the last in place of another
/// archive's.
void DescribeOtherBackups(ArchiveCommands& test, bool leaveOut) {
  test.GetService().Handle(ArchiveManagement::ArchiveManager::GetSlicesInfo,
                           [leaveOut](const std::vector<std::u16string>& uris, auto&, auto&, auto&,
                                      std::vector<ArchiveManagement::SliceInfo>& infos) {
                             for (const std::u16string& uri : uris)
                               infos.push_back({.SliceUri = uri});
                             if (leaveOut)
                               infos.pop_back();
                             else
                               infos.back().SliceUri =
                                   u"/srv/vault#arl:/vault/machine/documents/B2";
                           });
}

/// The vault's archive "settings" is described by the URI of its "documents", in the field that
/// holds its own.
void DescribeAsAnother(ArchiveCommands& test) {
  test.AddToEachVault(u"machine", u"documents", true);
  for (const std::u16string& vault : Vaults) {
    const std::u16string uri = vault + u"#arl:/vault/machine/settings";
    test.GetTree().Add(DMS::MakeVaultItemKey(vault), {uri, DMS::ArchiveItemType}, u"settings",
                       Por::Serialization::SerializeToUnit(ArchiveManagement::ArchiveInfo{
                           .ArchiveUri = vault + u"#arl:/vault/machine/documents",
                           .Settings = {.Name = u"settings"}}));
  }
}

const Contradiction Contradictions[] = {
    {"AnArchiveDescribedAsAnother", DescribeAsAnother, false,
     [](const std::string& vault) {
       return "The service shows the archive " + vault +
              "#arl:/vault/machine/settings and describes it as " + vault +
              "#arl:/vault/machine/documents: it contradicts itself, and the item is not taken.";
     },
     ItemContradicted},
    {"AnArchiveOfAnotherName",
     [](ArchiveCommands& test) { test.AnswerEveryNameWith(u"documents"); }, false,
     [](const std::string& vault) {
       return "Asked for the archive 'settings' in '" + vault +
              "', the service answered with the archive 'documents' (" + vault +
              "#arl:/vault/machine/documents). Nothing was done.";
     }},
    {"ItsNameInAnotherLetterCase",
     [](ArchiveCommands& test) { test.AnswerEveryNameWith(u"Settings"); }, false,
     [](const std::string& vault) {
       return "the service answered with the archive 'Settings' (" + vault +
              "#arl:/vault/machine/Settings).";
     }},
    {"ABackupListedAndNotDescribed",
     [](ArchiveCommands& test) {
       test.AddToEachVault(u"machine", u"settings", true);
       DescribeOtherBackups(test, true);
     },
     true,
     [](const std::string&) {
       return "The service lists the backups of '/srv/vault#arl:/vault/machine/settings' as "
              "/srv/vault#arl:/vault/machine/settings/B1, "
              "/srv/vault#arl:/vault/machine/settings/B2, "
              "and describes /srv/vault#arl:/vault/machine/settings/B1. Nothing was done.";
     }},
    {"ABackupOfAnotherArchiveDescribed",
     [](ArchiveCommands& test) {
       test.AddToEachVault(u"machine", u"settings", true);
       DescribeOtherBackups(test, false);
     },
     true,
     [](const std::string&) {
       return "ArchiveManager.GetSlicesInfo for '/srv/vault#arl:/vault/machine/settings/B1', "
              "'/srv/vault#arl:/vault/machine/settings/B2' with an item of "
              "'/srv/vault#arl:/vault/machine/documents/B2', which was not asked for";
     },
     0xb90402},
};

class ContradictingService : public ArchiveCommands,
                             public testing::WithParamInterface<Contradiction> {};

TEST_P(ContradictingService, IsRefusedBeforeAnythingIsDone) {
  GetParam().Serve(*this);
  for (const auto& [line, readsBackups] : Lines) {
    if (GetParam().InBackupList && !readsBackups)
      continue;
    const std::string command = WithArchive(line, "settings");
    EXPECT_THAT(Halvcmd(command), FailedWith(GetParam().Code, GetParam().Refusal(VaultOf(line))))
        << command;
    ExpectNothingDone(command);
  }
}

INSTANTIATE_TEST_SUITE_P(ArchiveLookup, ContradictingService, testing::ValuesIn(Contradictions),
                         [](const auto& info) { return info.param.Name; });

/// The commands that read backups from the archive's listing take each backup from its key; a
/// service whose description of one names another backup is not believed about either, neither
/// where a command acts on it nor where a listing would show its id for the other's.
TEST_F(ArchiveCommands, RefuseABackupThatTheServiceDescribesAsAnother) {
  for (const std::u16string& vault : Vaults) {
    const std::u16string uri = vault + u"#arl:/vault/machine/settings";
    const auto archive =
        Archives.Add(vault, {.ArchiveUri = uri, .Settings = {.Name = u"settings"}}, u"pw");
    Archives.AddBackup(archive, u"B1", {.CreationTime = 1700000000});
    // The newest backup is B2, which says that it is B1.
    Tree.Add(archive, DMS::MakeSliceItemKey(uri + u"/B2"), u"B2",
             Por::Serialization::SerializeToUnit(ArchiveManagement::SliceInfo{
                 .SliceUri = uri + u"/B1", .CreationTime = 1700003600}));
  }
  for (const std::string line : {"list backups ", "delete hsz_files ",
                                 "replicate backup {} --target=/srv/copies --backup=all"}) {
    const std::string command = WithArchive(line, "settings");
    const std::string archive = VaultOf(line) + "#arl:/vault/machine/settings";
    EXPECT_THAT(Halvcmd(command),
                FailedWith(ItemContradicted, "The service shows the backup " + archive +
                                                 "/B2 and describes it as " + archive +
                                                 "/B1: it contradicts itself"))
        << command;
    ExpectNothingDone(command);
  }
}

/// A vault typed as another spelling of its address, as a shell's completion of a folder writes it,
/// is the vault that the service answers for it: each command finds the archive there, and names
/// the vault so in every call that lists or finds what it holds, where it found nothing before.
TEST_F(ArchiveCommands, FindTheArchiveInTheVaultThatTheServiceAnswersForTheOneTyped) {
  static constexpr const char16_t* Own[] = {u"/srv/vault", u"smb://nas/share"};
  for (const std::u16string vault : Own) {
    const auto archive = Archives.Add(vault,
                                      {.ArchiveUri = vault + u"#arl:/vault/machine/settings",
                                       .CreationTime = 1700000000,
                                       .Settings = {.Name = u"settings"}},
                                      u"pw");
    Archives.AddBackup(archive, u"B1", {.CreationTime = 1700000000});
    Archives.AddBackup(archive, u"B2", {.CreationTime = 1700003600});
  }
  Service.Succeed(AccessManagement::ProfileVault::AddTempAccount);
  // The service knows each vault by its own address, and answers for it by any spelling of that.
  Service.Handle(LocationManagement::LocationManager::FindLocation,
                 [](const std::u16string& uri, auto&, bool, LocationManagement::Location& found) {
                   found.LocationUri = uri;
                   for (const char16_t* own : Own) {
                     if (Common::ReadVaultAddress(uri) == Common::ReadVaultAddress(own))
                       found.LocationUri = own;
                   }
                 });
  const auto expectVaultNamedAsAnswered = [&](std::size_t queried, std::size_t reindexed,
                                              const std::u16string& own, const std::string& line,
                                              bool viewsTheVault = true) {
    std::size_t vaultQueries = 0;
    const std::vector<Fake::ItemQuery> queries = Tree.GetQueries();
    for (std::size_t i = queried; i < queries.size(); ++i) {
      for (const Gtob::Gxt::ItemKey& key : queries[i].Keys) {
        if (key.GetItemType() == DMS::VaultItemType) {
          ++vaultQueries;
          EXPECT_EQ(key.GetLocalID(), own) << line;
        }
      }
    }
    EXPECT_EQ(vaultQueries > 0, viewsTheVault) << line;
    const auto reindexing = Service.GetCalls(ArchiveManagement::ArchiveManager::ReindexLocation);
    for (std::size_t i = reindexed; i < reindexing.size(); ++i)
      EXPECT_EQ(std::get<0>(reindexing[i]), own) << line;
  };

  const std::pair<std::string, std::u16string> spellings[] = {{"/srv/vault/", Own[0]},
                                                              {"smb://nas/share/", Own[1]}};
  for (const auto& [typed, own] : spellings) {
    std::size_t queried = Tree.GetQueries().size();
    std::size_t reindexed =
        Service.GetCalls(ArchiveManagement::ArchiveManager::ReindexLocation).size();
    const auto listed = Halvcmd("list archives --output=raw --loc=" + typed);
    EXPECT_THAT(listed, Succeeded());
    EXPECT_THAT(listed.Out, testing::StartsWith("settings\t"));
    expectVaultNamedAsAnswered(queried, reindexed, own, typed);
    const auto backups =
        Halvcmd("list backups --output=raw --loc=" + typed + " --arc=settings --password=pw");
    EXPECT_THAT(backups, Succeeded());
    EXPECT_THAT(backups.Out, testing::StartsWith("B1\t"));
    EXPECT_THAT(backups.Out, HasSubstr("\nB2\t"));

    // Each line, and whether it views the vault itself: those that leave the vault to the
    // service name it there, and a consolidation that keeps the newest backup looks up no list.
    std::vector<std::pair<std::string, bool>> commands;
    for (const auto& [line, readsBackups] : Lines) {
      if (!line.starts_with("delete hsz_files"))
        commands.emplace_back(WithArchive(line, "settings", typed), true);
    }
    commands.emplace_back("consolidate backup --loc=" + typed + " --arc=settings --password=pw",
                          false);
    commands.emplace_back("validate vault --loc=" + typed, false);
    for (const char* vaultCatalog :
         {"catalog vault", "catalog vault --rebuild", "catalog delete vault"})
      commands.emplace_back(std::string(vaultCatalog) + " --loc=" + typed, false);
    commands.emplace_back("export archive --loc=" + typed + " --target=/srv/copies", false);
    for (const auto& [command, viewsTheVault] : commands) {
      queried = Tree.GetQueries().size();
      reindexed = Service.GetCalls(ArchiveManagement::ArchiveManager::ReindexLocation).size();
      const std::size_t sent = Work.GetMessages().size();
      const auto run = Halvcmd(command);
      EXPECT_THAT(run.Err, Not(HasSubstr("There is no archive"))) << command;
      expectVaultNamedAsAnswered(queried, reindexed, own, command, viewsTheVault);
      // Every message names the vault so too, the one that reindexes the archive first.
      const std::vector<Tol::CommandMessage> messages = Work.GetMessages();
      for (std::size_t i = sent; i < messages.size(); ++i) {
        if (Common::GuidToString(messages[i].Command) == ReindexCommand) {
          EXPECT_EQ(messages[i].Argument->Get<std::u16string>("LocationUri"), own) << command;
        }
        EXPECT_THAT(Common::Utf16ToUtf8(Por::Util::DumpUnit(*messages[i].Argument)),
                    Not(HasSubstr(typed)))
            << command;
      }
    }
  }
}

/// catalog backup takes the one backup of the archive's listing that has the id: not the first of
/// two, nor one of a listing that describes a backup as another.
TEST_F(ArchiveCommands, CatalogBackupRefusesAnIdThatTheListingDoesNotGiveOnce) {
  const std::u16string uri = u"/srv/vault#arl:/vault/machine/settings";
  const std::u16string old = u"/srv/vault#arl:/vault/old/settings";
  const struct {
    std::u16string Key, Described;
    std::string Error;
    Common::ErrorCode Code = 0x151205C;
  } cases[] = {
      // Listed first, a backup of another archive that has the same id.
      {old + u"/B1", old + u"/B1",
       "More than one backup of the archive answers to the ID 'B1': "
       "/srv/vault#arl:/vault/old/settings/B1, /srv/vault#arl:/vault/machine/settings/B1. "
       "Nothing was done."},
      // A backup B2 that says that it is B1.
      {uri + u"/B2", uri + u"/B1",
       "The service shows the backup /srv/vault#arl:/vault/machine/settings/B2 and describes it "
       "as /srv/vault#arl:/vault/machine/settings/B1: it contradicts itself, and the item is not "
       "taken.",
       ItemContradicted},
  };
  for (const auto& [key, described, error, code] : cases) {
    Fake::ItemTree tree{Model};
    Fake::Archives archives{Service, tree};
    // The catalog takes no archive password.
    const auto archive =
        archives.Add(u"/srv/vault", {.ArchiveUri = uri, .Settings = {.Name = u"settings"}}, u"");
    tree.Add(archive, DMS::MakeSliceItemKey(key), u"B1",
             Por::Serialization::SerializeToUnit(
                 ArchiveManagement::SliceInfo{.SliceUri = described, .CreationTime = 1}));
    archives.AddBackup(archive, u"B1", {.CreationTime = 1700000000});

    const std::string command = "catalog backup --loc=/srv/vault --arc=settings --backup=B1";
    EXPECT_THAT(Halvcmd(command), FailedWith(code, error)) << error;
    ExpectNothingDone(command);
  }
}

/// An id typed with a secret's name inside is quoted as the line shows it where two backups answer
/// to it, and the service's addresses of them, which hold the id too, are shown as a service's
/// text.
TEST_F(ArchiveCommands, CatalogBackupQuotesAnAmbiguousIdAsTheLineShowsIt) {
  const std::u16string uri = u"/srv/vault#arl:/vault/machine/settings";
  const std::u16string old = u"/srv/vault#arl:/vault/old/settings";
  const std::u16string id = u"x--password=Qz8pw7";
  Fake::ItemTree tree{Model};
  Fake::Archives archives{Service, tree};
  const auto archive =
      archives.Add(u"/srv/vault", {.ArchiveUri = uri, .Settings = {.Name = u"settings"}}, u"");
  tree.Add(archive, DMS::MakeSliceItemKey(old + u"/" + id), id,
           Por::Serialization::SerializeToUnit(
               ArchiveManagement::SliceInfo{.SliceUri = old + u"/" + id, .CreationTime = 1}));
  archives.AddBackup(archive, id, {.CreationTime = 1700000000});

  const std::string command =
      "catalog backup --loc=/srv/vault --arc=settings --backup=x--password=Qz8pw7";
  const RunResult run = Halvcmd(command);
  EXPECT_THAT(run, FailedWith(0x151205C,
                              "More than one backup of the archive answers to the ID "
                              "'x--password=*': /srv/vault#arl:/vault/old/settings/x--password=*, "
                              "/srv/vault#arl:/vault/machine/settings/x--password=*. Nothing was "
                              "done."));
  EXPECT_THAT(run.Out + run.Err, Not(HasSubstr("Qz8pw7")));
  ExpectNothingDone(command);
}

}  // namespace
}  // namespace Testing
