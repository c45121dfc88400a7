// The secure zone and startup recovery commands that send the machine one message, or ask it one
// question: what they send, and what they say once the machine has done it.

#include "base/common/text_conversion.h"
#include "data/strings/obscurer.h"
#include "interfaces/hsrm.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/stubs/stub.h"
#include "types/archive_operations.h"
#include "types/hsrm_activation.h"

namespace Testing {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

// Midnight UTC in Unix seconds. Tests add 3600 or 7200 to it to place backups one or two hours
// later.
constexpr std::int64_t FirstFebruary2024 = 1706745600;

/// The messages of the command with this id.
std::vector<Tol::CommandMessage> GetMessagesOf(const Fake::Activities& work,
                                               std::string_view command) {
  // Keeps the order in which the messages were recorded, so callers may match an index to the run
  // that sent it.
  std::vector<Tol::CommandMessage> found;
  for (const auto& message : work.GetMessages()) {
    // The ids are compared as text, so a caller must spell one exactly as GuidToString does. A
    // misspelt id gives an empty list, not an error.
    if (Common::GuidToString(message.Command) == command)
      found.push_back(message);
  }
  return found;
}

class ZoneMessages : public CliTest {};

TEST_F(ZoneMessages, CleanupNamesTheZone) {
  const auto run = Halvcmd("cleanup hsz");
  ASSERT_THAT(run, Succeeded());
  const auto messages = GetMessagesOf(Work, "AB5B5037-AE4A-4658-B5E6-807EB61A17AE");
  ASSERT_THAT(messages, SizeIs(1));
  const DMS::CleanupLocation::CleanupLocationRequest request(*messages[0].Argument);
  // The command line names no location, so the zone's own address has to come from the command
  // itself.
  EXPECT_EQ(request.GetLocationUri(), u"velt:/hsz");
  EXPECT_EQ(request.GetLocationCredentials(), AccessManagement::Logon{});
}

// Three activations run first, and their messages are then checked by index: 0 with every option,
// 1 with recovery off, 2 with recovery on but no archive.
TEST_F(ZoneMessages, ActivationSendsOneClickRecoveryOnlyWhenItIsOn) {
  // The archive password is typed obscured and marked with ",encrypted". The message must carry it
  // in plain form, Arc-pw9, while the other two passwords are typed plainly.
  const std::string secret = Common::Utf16ToUtf8(Serialization::Obscure(u"Arc-pw9"));
  ASSERT_THAT(Halvcmd("activate hsrm --ocr --recovery_password=Boot-pw7 --loc=/srv/vault "
                      "--credentials=ann,Loc-pw8 --arc=docs --password=" +
                      secret + ",encrypted"),
              Succeeded());
  ASSERT_THAT(Halvcmd("activate hsrm --ocr=off --arc=docs --recovery_password=Boot-pw7"),
              Succeeded());
  ASSERT_THAT(Halvcmd("activate hsrm --ocr"), Succeeded());

  const auto messages = GetMessagesOf(Work, "1447AF1C-21EC-41E4-B7F6-086EA5C3C77D");
  ASSERT_THAT(messages, SizeIs(3));
  const MMS::HSRM::HsrmActivationRequest full(*messages[0].Argument);
  EXPECT_TRUE(full.GetIsOcr());
  const HsrmManagement::OneClickRecoveryConfig config = full.GetConfig();
  EXPECT_EQ(config.ArchiveName, u"docs");
  EXPECT_EQ(config.ArchivePassword, u"Arc-pw9");
  EXPECT_EQ(config.LocationUri, u"/srv/vault");
  EXPECT_EQ(config.LocationType, 0u);
  EXPECT_EQ(config.LocationCredentials, (AccessManagement::Logon{u"ann", u"Loc-pw8"}));
  EXPECT_EQ(config.Password, u"Boot-pw7");
  EXPECT_EQ(config.PlanID, std::nullopt);

  const MMS::HSRM::HsrmActivationRequest off(*messages[1].Argument);
  EXPECT_FALSE(off.GetIsOcr());
  // This run did give an archive and a recovery password, yet the whole configuration equals a
  // default one: with --ocr=off neither value may be sent.
  EXPECT_EQ(off.GetConfig(), HsrmManagement::OneClickRecoveryConfig{});
  const MMS::HSRM::HsrmActivationRequest unnamed(*messages[2].Argument);
  EXPECT_TRUE(unnamed.GetIsOcr());
  EXPECT_EQ(unnamed.GetConfig().ArchiveName, u"");
}

TEST_F(ZoneMessages, SwitchingTheRecoveryManagerSaysSoOnlyOnceItIsDone) {
  const std::pair<const char*, const char*> cases[] = {
      {"activate hsrm", "Halvane Startup Recovery Manager activated.\n"},
      {"deactivate hsrm", "Halvane Startup Recovery Manager deactivated.\n"},
  };
  for (const auto& [command, text] : cases) {
    const auto run = Halvcmd(command);
    EXPECT_THAT(run, Succeeded()) << command;
    EXPECT_EQ(run.Out, text) << command;
  }
  // Two commands have run by now and only one message bears this id, so the two switches are told
  // apart by their command ids. The count is taken before the failing runs below.
  EXPECT_THAT(GetMessagesOf(Work, "36909A3F-2549-49A5-9D63-C2F7EB4D3743"), SizeIs(1));

  // From here the same two commands fail, which shows that the success text depends on the
  // outcome.
  Work.FailEach(Common::Error(0x40004, u"The loader is busy."));
  for (const auto& [command, text] : cases) {
    const auto run = Halvcmd(command);
    EXPECT_THAT(run, FailedWith(0x40004, "The loader is busy.")) << command;
    // Both success texts contain this phrase, so one check covers either command.
    EXPECT_THAT(run.Out, Not(HasSubstr("Recovery Manager"))) << command;
  }
}

TEST_F(ZoneMessages, StateShowsOneWordForWhatTheMachineAnswers) {
  std::uint32_t answer = 0;
  // The handler reads answer by reference at each call, so the loop changes the reply by assigning
  // the variable, without registering a new handler.
  Service.Handle(HsrmManagement::HsrmManager::GetState,
                 [&](std::uint32_t& state) { state = answer; });
  // Only 1 and 2 have words of their own. 0 and 3, on either side of them, both print Unknown.
  const std::pair<std::uint32_t, const char*> cases[] = {
      {1, "Deactivated\n"}, {2, "Activated\n"}, {0, "Unknown\n"}, {3, "Unknown\n"}};
  for (const auto& [state, word] : cases) {
    answer = state;
    const auto run = Halvcmd("state hsrm");
    EXPECT_THAT(run, Succeeded()) << state;
    // Only the start is compared, because the total time is printed after the word.
    EXPECT_THAT(run.Out, testing::StartsWith(word)) << state;
    EXPECT_THAT(run.Out, HasSubstr("Total time")) << state;
  }

  Service.Fail(HsrmManagement::HsrmManager::GetState, Common::Error(0x40005, u"No loader."));
  const auto run = Halvcmd("state hsrm");
  EXPECT_THAT(run, FailedWith(0x40005, "No loader."));
  // A failed query leaves the output wholly empty, without even the total time that a successful
  // one prints.
  EXPECT_THAT(run.Out, IsEmpty());

  // A success that leaves the state out tells nothing, not that the state is unknown.
  Service.HandlePackets(HsrmManagement::HsrmManager::GetState, [](auto&) {
    // The reply is built with no values, so the client gets a well-formed answer that lacks the
    // state and must report an unreadable reply.
    return Testing::MakeReplyPacket(HsrmManagement::HsrmManager::GetState.Descriptor(), {});
  });
  const auto unanswered = Halvcmd("state hsrm");
  EXPECT_THAT(unanswered, FailedWith(0xB90401, "The reply of the service cannot be read."));
  EXPECT_THAT(unanswered.Out, Not(HasSubstr("Unknown")));
}

// Most rows give an option that the command does not take. The delete without an archive and the
// activation with an archive but no recovery password have codes of their own.
TEST_F(ZoneMessages, RefuseOptionsOfOtherCommandsBeforeSendingAnything) {
  const std::pair<const char*, Common::ErrorCode> cases[] = {
      {"cleanup hsz --arc=docs", 0x1510050},
      {"deactivate hsrm --ocr", 0x1510050},
      {"state hsrm --ocr", 0x1510050},
      {"activate hsrm --name=x", 0x1510050},
      {"activate hsrm --ocr --arc=docs", 0x1510027},
      {"delete hsz_files", 0x151002A},
      {"delete hsz_files --arc=docs --loc=/srv", 0x1510050},
  };
  for (const auto& [command, code] : cases)
    EXPECT_THAT(Halvcmd(command), FailedWith(code)) << command;
  // Checked once after the loop, so a message sent by any of the rows would fail the test.
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
  EXPECT_THAT(Service.GetCalls(HsrmManagement::HsrmManager::GetState), IsEmpty());
}

/// The zone holds the archive "docs", whose password is "Arc-pw9".
class DeleteZoneFiles : public CliTest {
protected:
  // The argument is a whole option, such as "--credentials=...", not just its value. When it is
  // left empty, the command line simply has none.
  RunResult Delete(const std::string& credentials = {}) {
    return Halvcmd("delete hsz_files " + credentials + " --arc=docs --password=Arc-pw9");
  }

  std::vector<Tol::CommandMessage> GetDeletions() const {
    return GetMessagesOf(Work, "08BE2B76-A95F-4FD4-AC32-AF26210E3A33");
  }

  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
  // Initialised by a call on Archives, which itself takes Tree, so these three members must stay
  // declared in this order.
  const Fake::Archives::Key Docs =
      Archives.Add(u"velt:/hsz", {.Settings = {.Name = u"docs"}}, u"Arc-pw9");
};

TEST_F(DeleteZoneFiles, DeletesTheNewestBackupAndSaysWhichOnceItIsGone) {
  Archives.AddBackup(Docs, u"B1", {.CreationTime = FirstFebruary2024});
  // Added second but created last: the times are +0 for B1, +7200 for B3 and +3600 for B2.
  // Choosing by order of addition or by the first entry would pick the wrong backup.
  const auto newest = Archives.AddBackup(Docs, u"B3", {.CreationTime = FirstFebruary2024 + 7200});
  Archives.AddBackup(Docs, u"B2", {.CreationTime = FirstFebruary2024 + 3600});
  const std::string secret = Common::Utf16ToUtf8(Serialization::Obscure(u"Zone-pw1"));

  const auto run = Delete("--credentials=" + secret + ",encrypted");
  ASSERT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, HasSubstr("Deleted backup: B3\n"));
  const auto deletions = GetDeletions();
  ASSERT_THAT(deletions, SizeIs(1));
  const DMS::DeleteSlicesCommand::Argument argument(*deletions[0].Argument);
  // The message identifies the backup by its local ID, while the printed line uses its name, B3.
  EXPECT_THAT(argument.GetSlices(), ElementsAre(newest.GetLocalID()));
  EXPECT_EQ(argument.GetArchivePassword(), u"Arc-pw9");
  // A single value in --credentials is taken as the password, and the user name stays empty.
  EXPECT_EQ(argument.GetLocationCredentials(), (AccessManagement::Logon{u"", u"Zone-pw1"}));
  // Both passwords, Arc-pw9 and Zone-pw1, contain "pw", so this one search covers them in the
  // output and the error text alike.
  EXPECT_THAT(run.Out + run.Err, Not(HasSubstr("pw")));

  Work.FailEach(Common::Error(0x40004, u"The zone is locked."));
  const auto failed = Delete();
  EXPECT_THAT(failed, FailedWith(0x40004));
  EXPECT_THAT(failed.Out, Not(HasSubstr("Deleted backup")));
}

// The archive carries over between passes: the first runs with no backup, the second with B1
// alone. Neither may send a deletion, and both count as success.
TEST_F(DeleteZoneFiles, SparesALoneBackupAndSucceeds) {
  for (const char* backup : {"", "B1"}) {
    if (*backup)
      Archives.AddBackup(Docs, Common::Utf8ToUtf16(backup), {.CreationTime = FirstFebruary2024});
    const auto run = Delete();
    EXPECT_THAT(run, Succeeded()) << backup;
    EXPECT_THAT(run.Out, Not(HasSubstr("Deleted"))) << backup;
  }
  EXPECT_THAT(GetDeletions(), IsEmpty());
}

TEST_F(DeleteZoneFiles, FailsWithoutDeletingWhenTheZoneHasNoSuchArchive) {
  const auto run = Halvcmd("delete hsz_files --arc=photos");
  // The zone does exist and holds "docs", so the error has to name the archive that was asked for
  // and the place searched.
  EXPECT_THAT(run, FailedWith(0x1510028, "There is no archive 'photos' in 'velt:/hsz'."));
  EXPECT_THAT(GetDeletions(), IsEmpty());
}

}  // namespace
}  // namespace Testing
