// Every command that takes an archive by its name finds it in one way: the one archive of that name
// that the vault lists, or none at all.

#include "interfaces/profile_vault.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"

namespace Testing {
namespace {

using testing::IsEmpty;

const std::string ReindexCommand = "DCEA4CED-01A8-4D40-8EBA-D7EEEF96764C";

/// What each command needs besides the archive, which comes first.
const std::string Lines[] = {
    "list backups ",
    "list content ",
    "export archive {} --target=/srv/copies --target_arc=copy",
    "export backup {} --backup=B1 --target=/srv/copies --target_arc=copy",
    "replicate backup {} --target=/srv/copies --backup=all",
    "consolidate backup {} --backup=6E0F7B43-5A17-4C8E-9D59-0F1E2A3B4C5D",
    "convert full {} --backup=B1",
    "change archive password {} --new_password=hunter2",
    "delete backup {} --backup=B1",
    "delete archive ",
    "mount {} --volume=1-1 --mount_point=/mnt/settings",
    "mount vm {} --backup=B1",
    "validate archive ",
    "validate backup ",
    "recover file {} --target=/tmp/recovered",
    "recover mbr {} --disk=1 --target_disk=1",
    "recover lvm_structure ",
    "recover vm {} --vmname=web",
    "catalog archive ",
    "catalog backup {} --backup=B1",
    "catalog delete archive ",
    "delete hsz_files ",
};

/// The line with `--arc=<name>` and the options of its place.
std::string WithArchive(const std::string& line, const std::string& name) {
  const bool inZone = line.starts_with("delete hsz_files");
  // The catalog takes no archive password.
  const bool withPassword = !line.starts_with("catalog");
  std::string archive = inZone ? "" : "--loc=/srv/vault ";
  archive += "--arc=" + name + (withPassword ? " --password=pw" : "");
  const std::size_t slot = line.find("{}");
  return slot == std::string::npos ? line + archive
                                   : line.substr(0, slot) + archive + line.substr(slot + 2);
}

std::string VaultOf(const std::string& line) {
  return line.starts_with("delete hsz_files") ? "velt:/hsz" : "/srv/vault";
}

/// Two archives named "settings" in the vault and two in the secure zone, each pair listed with the
/// one that has no backups first; the password of all is "pw".
class ArchiveLookup : public CliTest {
protected:
  ArchiveLookup() {
    for (const std::u16string vault : {u"/srv/vault", u"velt:/hsz"}) {
      for (const std::u16string machine : {u"old", u"machine"}) {
        const auto settings =
            Archives.Add(vault,
                         {.ArchiveUri = vault + u"#arl:/vault/" + machine + u"/settings",
                          .Settings = {.Name = u"settings"}},
                         u"pw");
        if (machine == u"machine") {
          Archives.AddBackup(settings, u"B1", {.CreationTime = 1700000000});
          Archives.AddBackup(settings, u"B2", {.CreationTime = 1700003600});
        }
      }
    }
  }

  /// The messages other than those that reindex the archive.
  std::vector<Tol::CommandMessage> GetActions() const {
    std::vector<Tol::CommandMessage> actions;
    for (const Tol::CommandMessage& message : Work.GetMessages()) {
      if (Common::GuidToString(message.Command) != ReindexCommand)
        actions.push_back(message);
    }
    return actions;
  }

  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
};

TEST_F(ArchiveLookup, RefusesANameThatTwoArchivesAnswerToAndListsThem) {
  for (const std::string& line : Lines) {
    const std::string vault = VaultOf(line);
    const std::string command = WithArchive(line, "settings");
    EXPECT_THAT(
        Halvcmd(command),
        FailedWith(0x1512053, "More than one archive in '" + vault +
                                  "' is named 'settings': " + vault + "#arl:/vault/old/settings, " +
                                  vault + "#arl:/vault/machine/settings. Nothing was done."))
        << command;
  }
  EXPECT_THAT(GetActions(), IsEmpty());
  EXPECT_THAT(Service.GetCalls(AccessManagement::ProfileVault::AddTempAccount), IsEmpty());
}

TEST_F(ArchiveLookup, RefusesANameThatNoArchiveAnswersToAndNamesIt) {
  for (const std::string& line : Lines) {
    const std::string command = WithArchive(line, "setting");
    EXPECT_THAT(Halvcmd(command),
                FailedWith(0x1510065, "There is no archive 'setting' in '" + VaultOf(line) + "'."))
        << command;
  }
  EXPECT_THAT(GetActions(), IsEmpty());
  EXPECT_THAT(Service.GetCalls(AccessManagement::ProfileVault::AddTempAccount), IsEmpty());
}

}  // namespace
}  // namespace Testing
