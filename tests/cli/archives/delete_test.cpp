/*
 * Checks the delete backup and delete archive commands, down to the messages sent, the screen and
 * the log. Naming a part of an archive's backups must send a deletion of slices, and naming them
 * all a deletion of the archive, so the tests vary what the vault holds as much as what is typed.
 * Stock builds the vault with the backups that a test needs and must run before Halvcmd; GetSlices
 * and GetDeletedArchives then read the message. Several tests replace the service's answer about a
 * location, to show that nothing is deleted in a vault other than the one meant. The last fixture
 * repeats the choice on two machines with different stock.
 */
#include "base/common/text_conversion.h"
#include "data/schema/unit_conversion.h"
#include "interfaces/location.h"
#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/managed_machine.h"
#include "tests/support/fake_service/archives/archives.h"
#include "types/archive_operations.h"

namespace Testing {
namespace {

using Text = std::u16string;
using Texts = std::vector<Text>;
using testing::IsEmpty;
using testing::SizeIs;

const auto DeleteArchivesId = Common::MakeGuid("ADB12096-4F68-4B48-B2D2-23CF5B6EAC4B");
const auto DeleteSlicesId = Common::MakeGuid("08BE2B76-A95F-4FD4-AC32-AF26210E3A33");
// The URI of the archive; a backup's URI is this with "/" and its id added, as in Docs + u"/B3".
const Text Docs = u"/srv/vault#arl:/vault/machine/docs";

/// An archive "docs" in /srv/vault, whose password is "key", on each machine that is asked.
struct Vault {
  // Takes the service and the model from outside, so the same vault can be set up on the local
  // fake or on a managed machine.
  Vault(Fake::FakeService& service, Fake::DataModel& model, const Texts& backups)
    : Tree(model), Archives(service, Tree) {
    const auto docs = Archives.Add(u"/srv/vault", {.Settings = {.Name = u"docs"}}, u"key");
    for (const Text& id : backups)
      Archives.AddBackup(docs, id);
  }

  // Tree has to be declared first, because Archives is initialised from it.
  Fake::ItemTree Tree;
  Fake::Archives Archives;
};

Texts GetSlices(const Tol::CommandMessage& message) {
  // The command is compared first: an argument read as the wrong type would say little about why
  // the test failed.
  EXPECT_EQ(message.Command, DeleteSlicesId);
  return DMS::DeleteSlicesCommand::Argument(*message.Argument).GetSlices();
}

Texts GetDeletedArchives(const Tol::CommandMessage& message) {
  EXPECT_EQ(message.Command, DeleteArchivesId);
  // This message is a serialized plan, unlike the one for slices, whose argument has a wrapper of
  // its own.
  return Por::Serialization::DeserializeFromUnit<DMS::DeleteArchivesPlan>(*message.Argument)
      .ArchivesUri;
}

class Delete : public CliTest {
protected:
  // Left to each test, because the number of backups decides which deletion is sent. Here stays
  // empty until this is called.
  void Stock(const Texts& backups) { Here.emplace(Service, Model, backups); }

  /// The last message, which follows the one that reindexes the archive.
  Tol::CommandMessage LastMessage(const Fake::Activities& work) const {
    const auto messages = work.GetMessages();
    // With no messages, size() - 1 wraps round to the largest value and at() throws, so a test
    // that sent nothing fails here.
    return messages.at(messages.size() - 1);
  }

  std::optional<Vault> Here;
};

// Ends in a blank so that options can be appended directly; used alone, it is a line without
// --backup.
const std::string DeleteBackup =
    "delete backup --loc=/srv/vault --credentials=ann,pw --arc=docs --password=key ";

TEST_F(Delete, ChosenBackupsAfterTheActivityHasSucceeded) {
  Stock({u"B1", u"B2", u"B3"});
  // In the order named; B1 stays.
  const auto run = Halvcmd(DeleteBackup + "--backup=B3,B2 --log=log --log_format=structured");
  EXPECT_THAT(run, Succeeded());
  // The time taken differs between runs, so the text after the last blank is copied from the
  // output itself. All that comes before it must match exactly.
  EXPECT_EQ(run.Out,
            "Deleted backup: /srv/vault#arl:/vault/machine/docs/B3\n"
            "Deleted backup: /srv/vault#arl:/vault/machine/docs/B2\n"
            "Archive: docs\nLocation: /srv/vault\n\nTotal time: " +
                run.Out.substr(run.Out.rfind(' ') + 1));

  const Tol::CommandMessage message = LastMessage(Work);
  EXPECT_EQ(message.Command, DeleteSlicesId);
  // B3 before B2, as typed and not as stocked.
  EXPECT_EQ(GetSlices(message), (Texts{Docs + u"/B3", Docs + u"/B2"}));
  EXPECT_EQ(message.Argument->Get<Text>("ArchivePassword"), u"key");
  // Dotted names reach into the nested logon, so this shows that --credentials went along with the
  // location.
  EXPECT_EQ(message.Argument->Get<Text>("LocationCredentials.UserName"), u"ann");
  EXPECT_EQ(message.Argument->Get<Text>("LocationCredentials.Password"), u"pw");

  // An empty id names no backup: not the newest either.
  const std::size_t sent = Work.GetMessages().size();
  EXPECT_THAT(Halvcmd(DeleteBackup + "--backup="),
              FailedWith(0x1510042, "Value of parameter 'backup' is empty."));
  // Compared with the count taken before the run, since the deletion above has already left
  // messages.
  EXPECT_EQ(Work.GetMessages().size(), sent);

  const std::string log = Folder.Read("log");
  // The log is checked by position: the deleted backup comes first, then the archive's name, then
  // the location.
  const auto first = log.find("<deleted_backup_id>/srv/vault#arl:/vault/machine/docs/B3<");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_LT(first, log.find("<archive_name>docs<"));
  EXPECT_LT(log.find("<archive_name>docs<"), log.find("<location>/srv/vault<"));
}

TEST_F(Delete, TheArchiveWhenEveryBackupIsNamed) {
  Stock({u"B1", u"B2"});
  const auto run = Halvcmd(DeleteBackup + "--backup=B1,B2 --log=log --log_format=structured");
  EXPECT_THAT(run, Succeeded());
  // The screen still lists both backups, although one message deletes the archive as a whole. The
  // line on the deleted archive is added after the location.
  EXPECT_EQ(run.Out,
            "Deleted backup: /srv/vault#arl:/vault/machine/docs/B1\n"
            "Deleted backup: /srv/vault#arl:/vault/machine/docs/B2\n"
            "Archive: docs\nLocation: /srv/vault\nDeleted archive: docs\n\nTotal time: " +
                run.Out.substr(run.Out.rfind(' ') + 1));
  EXPECT_THAT(Folder.Read("log"), testing::HasSubstr("<deleted_archive_name>docs<"));
  const Tol::CommandMessage message = LastMessage(Work);
  EXPECT_EQ(message.Command, DeleteArchivesId);
  EXPECT_EQ(GetDeletedArchives(message), Texts{Docs});
  EXPECT_EQ(message.Argument->Get<Text>("LocationCredentials.Password"), u"pw");

  // The only backup of an archive is every backup.
  Here.reset();
  // The vault with two backups is dropped first, so that B1 is now one of one and the archive goes
  // with it.
  Stock({u"B1"});
  const auto only = Halvcmd(DeleteBackup + "--backup=B1");
  EXPECT_THAT(only, Succeeded());
  EXPECT_THAT(only.Out, testing::HasSubstr("Location: /srv/vault\nDeleted archive: docs\n"));
  EXPECT_EQ(LastMessage(Work).Command, DeleteArchivesId);
}

// The vault is the one that the service names for the location, by a record whose storage is the
// location typed: the backups counted, and the archive acted on, are those of its archive "docs",
// and no other of that name. Counted in the vault typed, B1 would be every backup of the archive,
// and the archive would go.
TEST_F(Delete, TheArchiveWhoseBackupsItCountedAndNoOtherOfItsName) {
  Stock({u"B1"});
  // Two archives share a name: the one in /srv/vault has B1 alone, the one in /mnt/real has B1 and
  // B2. Which of them is counted decides between slices and archive.
  const auto elsewhere = Here->Archives.Add(u"/mnt/real", {.Settings = {.Name = u"docs"}}, u"key");
  Here->Archives.AddBackup(elsewhere, u"B1");
  Here->Archives.AddBackup(elsewhere, u"B2");
  Service.Handle(LocationManagement::LocationManager::FindLocation,
                 [](auto&, auto&, bool, LocationManagement::Location& found) {
                   // The URI differs from the one typed, but the storage is the one typed, and
                   // that link makes the record acceptable.
                   found.LocationUri = u"/mnt/real";
                   found.Settings.StorageUri = u"/srv/vault";
                 });

  // B1 is one of two backups in /mnt/real, so a slice is deleted.
  EXPECT_THAT(Halvcmd(DeleteBackup + "--backup=B1"), Succeeded());
  EXPECT_EQ(GetSlices(LastMessage(Work)), Texts{u"/mnt/real#arl:/vault/machine/docs/B1"});
  // The run before took nothing out of the fake, so both backups are still listed, and naming both
  // makes it two of two.
  EXPECT_THAT(Halvcmd(DeleteBackup + "--backup=B1,B2"), Succeeded());
  EXPECT_EQ(GetDeletedArchives(LastMessage(Work)), Texts{u"/mnt/real#arl:/vault/machine/docs"});
}

TEST_F(Delete, NoArchiveOfAVaultThatTheServiceNamesForAnother) {
  Stock({u"B1"});
  Here->Archives.Add(u"/mnt/offsite", {.Settings = {.Name = u"docs"}});
  Service.Handle(LocationManagement::LocationManager::FindLocation,
                 [](auto&, auto&, bool, LocationManagement::Location& found) {
                   // The storage is left unset, so nothing ties this record to /srv/vault, and the
                   // answer is refused as one for another location.
                   found.LocationUri = u"/mnt/offsite";
                 });

  const auto run = Halvcmd("delete archive --loc=/srv/vault --arc=docs");
  EXPECT_THAT(run, FailedWith(0xB90402,
                              "LocationManager.FindLocation for '/srv/vault' with an "
                              "item of '/mnt/offsite', which was not asked for"));
  EXPECT_EQ(run.Out, "");
  for (const auto& message : Work.GetMessages())
    EXPECT_NE(message.Command, DeleteArchivesId);
}

TEST_F(Delete, NoArchiveOfAVaultWhoseStorageTheServiceGivesAnother) {
  Stock({u"B1"});
  Here->Archives.Add(u"/mnt/offsite", {.Settings = {.Name = u"docs"}});
  // The record of offsite, as the service keeps it, and the one that it gives for /srv/vault.
  Service.Handle(LocationManagement::LocationManager::FindLocation,
                 [](const Text& uri, auto&, bool, LocationManagement::Location& found) {
                   found.LocationUri = u"/mnt/offsite";
                   // The answer depends on the question. Asked for /srv/vault, the record claims
                   // that storage; asked for /mnt/offsite, the same record claims /mnt/offsite.
                   // The command asks both ways, finds that the answers disagree, and refuses.
                   found.Settings.StorageUri = uri == u"/srv/vault" ? uri : u"/mnt/offsite";
                 });

  const auto run = Halvcmd("delete archive --loc=/srv/vault --arc=docs");
  EXPECT_THAT(run, FailedWith(0xB90402,
                              "LocationManager.FindLocation for '/srv/vault' with the record of "
                              "'/mnt/offsite', '/srv/vault', and for '/mnt/offsite' with "
                              "'/mnt/offsite':"));
  // No deletion may be reported for a line that was refused.
  EXPECT_EQ(run.Out, "");
  EXPECT_TRUE(Work.GetMessages().empty());
}

TEST_F(Delete, ARefusalInAVaultKnownByAnotherUriNamesBoth) {
  Stock({u"B1"});
  // The record answers the storage asked, and gives the vault a URI of its own, where the
  // archive is not.
  Service.Handle(LocationManagement::LocationManager::FindLocation,
                 [](auto&, auto&, bool, LocationManagement::Location& found) {
                   // Here the storage is the same whichever URI is asked, so the record is
                   // accepted and the search goes on in /srv/vault-elsewhere.
                   found.LocationUri = u"/srv/vault-elsewhere";
                   found.Settings.StorageUri = u"/srv/vault";
                 });

  // Both commands look the archive up by location and name, and so owe the user the same
  // explanation.
  for (const std::string line :
       {"delete archive --loc=/srv/vault --arc=docs",
        "change archive password --loc=/srv/vault --arc=docs --new_password=pw"}) {
    const auto run = Halvcmd(line);
    EXPECT_THAT(run, FailedWith(0x1510028,
                                "The service gives '/srv/vault-elsewhere' as the "
                                "location of '/srv/vault'."))
        << line;
    // The cause has to be printed as well: it names the vault that was searched, while the error
    // above links it to the one typed.
    EXPECT_THAT(run.Err,
                testing::HasSubstr("There is no archive 'docs' in '/srv/vault-elsewhere'"));
  }
  EXPECT_TRUE(Work.GetMessages().empty());
}

TEST_F(Delete, NothingForAWrongOrMissingBackup) {
  Stock({u"B1"});
  // An id in the wrong letter case is unknown, and B1 beside the unknown B9 is not deleted on its
  // own. Leaving out the option is a different error from an unknown id.
  const std::pair<std::string, Common::ErrorCode> cases[] = {
      {"--backup=b1", 0x1510020},
      {"--backup=B1,B9", 0x1510020},
      {"", 0x1510038},
  };
  for (const auto& [options, code] : cases)
    EXPECT_THAT(Halvcmd(DeleteBackup + options), FailedWith(code)) << options;
  EXPECT_THAT(Halvcmd(DeleteBackup), FailedWith(0x1510038, "Parameter 'backup' is not provided."));
  EXPECT_THAT(Halvcmd("delete backup --loc=/srv/vault --backup=B1"),
              FailedWith(0x151002A, "'arc'"));

  // An archive without backups has its own code, distinct from that of an id missing among others.
  Here.reset();
  Stock({});
  EXPECT_THAT(Halvcmd(DeleteBackup + "--backup=B1"), FailedWith(0x151001B));
  // A search by command, because messages other than deletions do not matter here.
  for (const auto& message : Work.GetMessages())
    EXPECT_NE(message.Command, DeleteSlicesId);
  for (const auto& message : Work.GetMessages())
    EXPECT_NE(message.Command, DeleteArchivesId);
}

TEST_F(Delete, FailsWithTheActivityAndPrintsNoDeletion) {
  Stock({u"B1", u"B2"});
  // B2 remains, so naming B1 leads to the deletion of slices; that is the command whose activity
  // has to fail.
  Work.On(DeleteSlicesId,
          [](Fake::Activity& activity) { activity.Fail(Common::Error(0x40016, u"Locked.")); });
  const auto backup = Halvcmd(DeleteBackup + "--backup=B1");
  EXPECT_THAT(backup, FailedWith(0x40016, "Locked."));
  // An empty output shows that deletions are reported after the activity has ended well, not when
  // it is sent.
  EXPECT_EQ(backup.Out, "");

  // Deleting an archive is another command and needs a failure of its own.
  Work.On(DeleteArchivesId,
          [](Fake::Activity& activity) { activity.Fail(Common::Error(0x40017, u"In use.")); });
  const auto archive = Halvcmd("delete archive --loc=/srv/vault --arc=docs");
  EXPECT_THAT(archive, FailedWith(0x40017, "In use."));
  EXPECT_EQ(archive.Out, "");
}

TEST_F(Delete, AnArchiveWithoutItsPasswordAndInPlaceOfTheTotalTime) {
  Stock({u"B1"});
  const auto run = Halvcmd(
      "delete archive --loc=/srv/vault --arc=docs.lmb --password=wrong --log=log "
      "--log_format=structured");
  EXPECT_THAT(run, Succeeded());
  // The wrong password does not matter, and .lmb is cut from the name. The exact match also shows
  // that no total time follows.
  EXPECT_EQ(run.Out, "Deleted archive: docs\nLocation: /srv/vault\n");
  const Tol::CommandMessage message = LastMessage(Work);
  EXPECT_EQ(message.Command, DeleteArchivesId);
  EXPECT_EQ(GetDeletedArchives(message), Texts{Docs});
  // Without --credentials the logon is sent with empty fields.
  EXPECT_EQ(message.Argument->Get<Text>("LocationCredentials.UserName"), u"");
  EXPECT_EQ(message.Argument->Get<Text>("LocationCredentials.Password"), u"");
  const std::string log = Folder.Read("log");
  EXPECT_LT(log.find("<deleted_archive_name>docs<"), log.find("<location>/srv/vault<")) << log;

  EXPECT_THAT(Halvcmd("delete archive --loc=/srv/vault --arc=hr"),
              FailedWith(0x1510065, "There is no archive 'hr' in '/srv/vault'."));
  EXPECT_THAT(Halvcmd("delete archive --loc=/srv/vault"), FailedWith(0x151002A, "'arc'"));
}

// The log's record of what is gone names the archive as the screen does: what the line keeps back
// of its name, behind a dash of any width or in a variable's text, is kept back there too.
TEST_F(Delete, AnArchiveNamedWithASecretsOptionAsTheScreenShowsIt) {
  // Starts without the usual backups; the cases below add archives of their own.
  Stock({});
  // Name is what the service stores, Typed what stands on the line, and Shown what may appear on
  // the screen and in the log.
  struct Case {
    std::string Name;
    std::string Typed;
    std::string Shown;
  };
  // The first name has a long dash and stands on the line itself; the second comes out of a
  // variable. In both, the text up to the = or the colon stays, and a * replaces the rest.
  const Case cases[] = {
      {"x\u2014password=hunter2", "x\u2014password=hunter2", "x\u2014password=*"},
      {"y --new_password:hunter2", "%ARCHIVE%", "y --new_password:*"},
  };
  for (const auto& [name, typed, shown] : cases) {
    Here->Archives.Add(u"/srv/vault", {.Settings = {.Name = Common::Utf8ToUtf16(name)}});
    // A variable is read in a batch, not on the command line, which the shell reads.
    const std::string line = "delete archive --loc=/srv/vault --log=log --arc=" + typed;
    Folder.Write("batch", line + "\n");
    // Emptied for each case, so that the checks below read the log of this run alone.
    Folder.Write("log", "");
    // A leading % marks the case that needs the batch, with the name handed over in its
    // environment.
    const auto run = typed.starts_with('%')
                         ? Halvcmd("run batch --loc=batch", {.Environment = {{"ARCHIVE", name}}})
                         : Halvcmd(line);
    EXPECT_THAT(run, Succeeded()) << typed;
    EXPECT_THAT(run.Out, testing::HasSubstr("Deleted archive: " + shown + "\n")) << typed;
    const std::string log = Folder.Read("log");
    EXPECT_THAT(log, testing::HasSubstr("<deleted_archive_name>" + shown + "<")) << log;
    // Looks for a part of the secret, so a piece left over by a cut in the wrong place is found
    // too.
    EXPECT_THAT(run.Out + run.Err + log, testing::Not(testing::HasSubstr("hunter"))) << typed;
  }
}

// Two machines with archives of the same name but different stock, to show that the choice between
// slices and archive is made for each by itself.
class DeleteOnMachines : public CliTest {
protected:
  DeleteOnMachines() {
    RegisterMachines(Service,
                     {{.ID = Alpha.Id, .Info = {.Name = u"Alpha"}, .MachineAddress = Alpha.Address},
                      {.ID = Beta.Id, .Info = {.Name = u"Beta"}, .MachineAddress = Beta.Address}});
  }

  // The machines must stay above the vaults, which are built on their services and models.
  ManagedMachine Alpha{Service};
  ManagedMachine Beta{Service};
  // The same line, B1 and B2, leaves B3 at Alpha and nothing at Beta.
  Vault AtAlpha{Alpha.Service, Alpha.Model, {u"B1", u"B2", u"B3"}};
  Vault AtBeta{Beta.Service, Beta.Model, {u"B1", u"B2"}};
};

TEST_F(DeleteOnMachines, SendEachItsOwnBackups) {
  const auto run = Halvcmd(DeleteBackup + "--backup=B1,B2 --service=hms --address=alpha,beta");
  EXPECT_THAT(run, Succeeded());

  // The first keeps B3; the second has no backup left, and so loses its archive.
  const auto alpha = Alpha.Work.GetMessages().back();
  EXPECT_EQ(alpha.Command, DeleteSlicesId);
  EXPECT_EQ(GetSlices(alpha), (Texts{Docs + u"/B1", Docs + u"/B2"}));
  const auto beta = Beta.Work.GetMessages().back();
  EXPECT_EQ(beta.Command, DeleteArchivesId);
  EXPECT_EQ(GetDeletedArchives(beta), Texts{Docs});
  // The block has to occur twice, once for each machine. The loose part at its end takes in
  // whatever differs, such as Beta's line on its deleted archive, and the order of the machines is
  // left open.
  EXPECT_THAT(run.Out, testing::ContainsRegex("(Deleted backup: .*/B1\nDeleted backup: .*/B2\n"
                                              "Archive: docs\nLocation: /srv/vault\n(.|\n)*){2}"));
}

}  // namespace
}  // namespace Testing
