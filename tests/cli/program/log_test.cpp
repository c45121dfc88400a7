#include <filesystem>

#include <sys/stat.h>

#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/pipe_reader.h"
#include "tests/cli/support/tape_rows.h"

namespace Testing {
namespace {

using Common::Error;
using Permissions = std::filesystem::perms;

using Log = WithTapes;

TEST_F(Log, HoldsTheCommandWithoutItsSecretsAndItsOutcome) {
  EXPECT_THAT(Halvcmd("eject tape --tape=T7 --log=log --credentials=al,hunter2"), Succeeded());
  EXPECT_EQ(Folder.Read("log"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<log>\r\n"
            "  <command>eject tape --tape=T7 --log=log --credentials=*</command>\r\n"
            "  <status>succeeded</status>\r\n"
            "</log>\r\n");

  Work.FailEach(Error(0x1A3, u"Cannot eject.").SetNested(Error(0x40004, u"Jammed.")));
  EXPECT_THAT(Halvcmd("eject tape --tape=T7 --log=log --log_format=unstructured"),
              FailedWith(0x1A3));
  EXPECT_EQ(Folder.Read("log"),
            "command: eject tape --tape=T7 --log=log --log_format=unstructured\n"
            "status: failed\n"
            "error:\n  code: 0x1a3\n  text: Cannot eject.\n"
            "error:\n  code: 0x40004\n  text: Jammed.\n");
}

TEST_F(Log, HidesTheValueOfEveryOptionThatNoCommandTakes) {
  // A mistyped password, whatever the slip; list disks also takes --columns and --full_volumes,
  // which its help leaves out, and which are shown as typed, as they are with another command.
  const auto run = Halvcmd(
      "list disks --log=log --columns=Number --full_volumes=true --pasword=hunter2 "
      "--credentails al,hunter2 --pw=hunter2 --colour=blue");
  EXPECT_EQ(run.Status, 1);
  EXPECT_THAT(Folder.Read("log"),
              testing::HasSubstr("<command>list disks --log=log --columns=Number "
                                 "--full_volumes=true --pasword=* --credentails * --pw=* "
                                 "--colour=*</command>"));
  EXPECT_THAT(Halvcmd("list disks --log=log --columns=number,size"), Succeeded());
  EXPECT_THAT(Folder.Read("log"),
              testing::HasSubstr("<command>list disks --log=log --columns=number,size</command>"));
  EXPECT_THAT(Halvcmd("eject tape --tape=7 --log=log --columns=number"),
              FailedWith(0x1510050, "Parameter 'columns' is not recognized or not expected."));
  EXPECT_THAT(
      Folder.Read("log"),
      testing::HasSubstr("<command>eject tape --tape=7 --log=log --columns=number</command>"));
}

TEST_F(Log, OfAnEarlierSuccessDoesNotSurviveAMistypedCommand) {
  EXPECT_THAT(Halvcmd("eject tape --tape=T7 --log=log"), Succeeded());
  EXPECT_THAT(Halvcmd("eject tap --tape=T7 --log=log"), FailedWith(0x1510011));
  EXPECT_THAT(Folder.Read("log"), testing::HasSubstr("<status>failed</status>"));
}

// A log that a full disk keeps from being begun leaves no empty file behind; one that was there
// stays, emptied, as the open of any file for writing leaves it.
TEST_F(Log, ThatCannotBeBegunLeavesNoFileThatItMade) {
  const Launch full{.FileSizeLimit = 0};
  EXPECT_THAT(Halvcmd("eject tape --tape=T7 --log=new", full),
              FailedWith(0x1520014, "Failed to write the log file 'new'."));
  EXPECT_FALSE(std::filesystem::exists(Folder / "new"));
  Folder.Write("old", "");
  EXPECT_THAT(Halvcmd("eject tape --tape=T7 --log=old", full),
              FailedWith(0x1520014, "Failed to write the log file 'old'."));
  EXPECT_TRUE(std::filesystem::exists(Folder / "old"));
  EXPECT_THAT(Work.GetMessages(), testing::IsEmpty());
  // With room to write, the same log is made.
  EXPECT_THAT(Halvcmd("eject tape --tape=T7 --log=new"), Succeeded());
  EXPECT_THAT(Folder.Read("new"), testing::HasSubstr("<status>succeeded</status>"));
}

// The beginning is written, the end finds the disk full: the work is done, and the failure names
// the file, so that the user knows which log lacks the outcome.
TEST_F(Log, ThatFillsItsDiskAfterTheWorkNamesItsFile) {
  const std::string_view begun =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<log>\r\n"
      "  <command>eject tape --tape=T7 --log=end</command>\r\n";
  EXPECT_THAT(Halvcmd("eject tape --tape=T7 --log=end", {.FileSizeLimit = begun.size() + 10}),
              FailedWith(0x1520014, "Failed to write the log file 'end'."));
  EXPECT_EQ(Work.GetMessages().size(), 1u);
  EXPECT_THAT(Folder.Read("end"), testing::StartsWith(begun));
}

TEST_F(Log, ThatCannotBeWrittenFailsTheCommandBeforeItsWork) {
  const std::string eject = "eject tape --tape=T7 --log=";
  EXPECT_THAT(Halvcmd(eject + "/dev/full"),
              FailedWith(0x1520014, "Failed to write the log file '/dev/full'."));
  EXPECT_THAT(Halvcmd(eject + "missing/log"), FailedWith(0x1520012, "'missing/log'"));

  const auto remote = Halvcmd(eject + "ftp://al:hunter2@host/log");
  EXPECT_THAT(remote, FailedWith(0x1520013, "'ftp:'"));
  EXPECT_THAT(remote.Err, testing::Not(testing::HasSubstr("hunter2")));
  EXPECT_THAT(Halvcmd(eject + "ftp+tls://host/log"), FailedWith(0x1520013, "'ftp+tls:'"));

  EXPECT_TRUE(Service.GetHellos().empty());
}

TEST_F(Log, ANewOneIsForItsOwnerAloneAndAnOldOneKeepsItsPermissions) {
  const mode_t usual = umask(0);
  const auto run = Halvcmd("eject tape --tape=T7 --log=log");
  umask(usual);
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(std::filesystem::status(Folder / "log").permissions(),
            Permissions::owner_read | Permissions::owner_write);

  std::filesystem::permissions(Folder / "log", Permissions::group_read,
                               std::filesystem::perm_options::add);
  EXPECT_THAT(Halvcmd("eject tape --tape=T7 --log=log"), Succeeded());
  EXPECT_EQ(std::filesystem::status(Folder / "log").permissions(),
            Permissions::owner_read | Permissions::owner_write | Permissions::group_read);
}

TEST_F(Log, GoesIntoAPipeAsItIsReadAndNeverIntoNowhere) {
  {
    PipeReader reader(Folder / "pipe");
    EXPECT_THAT(Halvcmd("eject tape --tape=T7 --log=pipe"), Succeeded());
    EXPECT_THAT(reader.Finish(), testing::HasSubstr("<status>succeeded</status>"));
  }
  EXPECT_THAT(Halvcmd("eject tape --tape=T7 --log=pipe"),
              FailedWith(0x1520016, "Nobody reads the pipe 'pipe'"));

  std::filesystem::create_symlink(Folder / "elsewhere", Folder / "dangling");
  EXPECT_THAT(Halvcmd("eject tape --tape=T7 --log=dangling"),
              FailedWith(0x1520017, "'dangling' is a link to a file that does not exist."));
  EXPECT_FALSE(std::filesystem::exists(Folder / "elsewhere"));
  // Only the first ejected.
  EXPECT_EQ(Work.GetMessages().size(), 1u);
}

}  // namespace
}  // namespace Testing
