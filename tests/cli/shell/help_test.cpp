#include "tests/cli/support/cli_test.h"

namespace Testing {
namespace {

using namespace testing;
using Help = CliTest;

TEST_F(Help, ListsTheCommandsAndTheHiddenOnesOnlyWhenAsked) {
  const auto run = Halvcmd("help");

  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, HasSubstr("\nHalvane Corvath Command-Line Tool\nUsage:\n\n"
                                 "halvcmd <command> [PARAMETERS]\n\n"
                                 "For more information about a specific command, type "
                                 "'halvcmd help <command name>'.\nList of all commands:\n"));
  EXPECT_THAT(run.Out, AllOf(HasSubstr("\neject tape\n"), Not(HasSubstr("\nrun batch\n")),
                             Not(HasSubstr("\ncompact vault\n"))));
  EXPECT_EQ(Halvcmd("").Out, run.Out);
  EXPECT_THAT(Halvcmd("help --full").Out,
              AllOf(HasSubstr("\nconsole\n"), HasSubstr("\nrun batch\nrun from_xml\n"),
                    HasSubstr("\ncompact vault\n"), Not(HasSubstr("\nhelp\n"))));
}

TEST_F(Help, DescribesACommandAndListsThoseOfAFragment) {
  EXPECT_THAT(Halvcmd("HELP Help").Out,
              AllOf(StartsWith("Halvane Corvath Command-Line Tool\n\n"),
                    HasSubstr("\nThe command provides the information about the supported")));
  EXPECT_EQ(Halvcmd("help delete logon_account").Out,
            "Halvane Corvath Command-Line Tool\n\nDescription:\nDeletes logon account.\n"
            "Usage:\nParameters\n\n--name\n");
  EXPECT_THAT(Halvcmd("help list tapes").Out, EndsWith("--service={mms|hms|hsn}\n"));
  EXPECT_THAT(Halvcmd("help list backups").Out,
              AllOf(HasSubstr("--service={mms|hms|hsn}\n\n      In a managed vault"),
                    HasSubstr("If you specify a different service, it will transmit the command")));
  EXPECT_EQ(Halvcmd("help eject ta").Out,
            "List of commands beginning with \"eject ta\"\neject tape\n");
  EXPECT_EQ(Halvcmd("help run fr").Out, "List of commands beginning with \"run fr\"\n");
  EXPECT_EQ(Halvcmd("help run fr --full").Out,
            "List of commands beginning with \"run fr\"\nrun from_xml\n");
}

TEST_F(Help, RefusesUnknownWordsAndOptionsBeforeItPrints) {
  for (const auto line : {"help ej tape", "help eject tape now", "help tape"})
    EXPECT_THAT(Halvcmd(line), FailedWith(0x1510011, "Command is not found.")) << line;

  const auto run = Halvcmd("help --all");
  EXPECT_THAT(run, FailedWith(0x1510050, "'all'"));
  EXPECT_EQ(run.Out, "");
}

}  // namespace
}  // namespace Testing
