/*
 * Runs the built program's help command and compares what it prints with texts spelled out here:
 * the plain and the full list, single descriptions, fragments of names, and refusals. CliTest
 * starts each run as a process of its own and hands back its status, output and errors. A command
 * that is added, renamed, hidden or moved therefore needs a change in the lists below too. Some
 * checks look for a part of the text only, others compare the whole of it, so even a changed blank
 * line can fail them.
 */
#include <set>
#include <sstream>

#include "tests/cli/support/cli_test.h"
#include "tests/support/scoped_variable.h"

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
  // The line breaks at both ends make a name match a whole line, not a part of a longer one.
  EXPECT_THAT(run.Out, AllOf(HasSubstr("\neject tape\n"), Not(HasSubstr("\nrun batch\n")),
                             Not(HasSubstr("\ncompact vault\n"))));
  // A command line without words must give the very same text as help does.
  EXPECT_EQ(Halvcmd("").Out, run.Out);
  // Even the full list leaves out help itself.
  EXPECT_THAT(Halvcmd("help --full").Out,
              AllOf(HasSubstr("\nconsole\n"), HasSubstr("\nrun batch\nrun from_xml\n"),
                    HasSubstr("\ncompact vault\n"), Not(HasSubstr("\nhelp\n"))));
}

TEST_F(Help, ListsEveryCommandInItsOwnOrder) {
  // clang-format off
  const std::vector<std::string> all{
      "attach storagenode", "add machine", "attach vault", "catalog archive", "catalog backup",
      "catalog vault", "catalog delete vault", "catalog delete archive", "change tape_pool",
      "clone disk", "change archive password", "compact vault", "create machine_group",
      "create tape_pool", "create vault", "consolidate backup", "convert full", "console",
      "delete archive", "delete backup", "delete plan", "delete tape", "delete tape_pool",
      "delete export_domain_vm", "delete task", "delete vault", "delete vm", "detect tape_library",
      "disable plan", "backup disk", "recover disk", "deploy vm_agent", "edit tape",
      "edit tape_pool", "eject tape", "enable plan", "backup esxi_config", "export archive",
      "export backup", "export plan", "failover vm", "fallback vm", "backup file", "recover file",
      "get log", "find node", "get node_backups", "get node_children", "import plan",
      "import export_domain_vm", "inventory tape", "list activities", "list archives",
      "list backups", "list content", "list disks", "list machine_groups", "list plans",
      "list replicas", "list mounts", "list tape_drives", "list tape_libraries", "list tape_pools",
      "list tape_slots", "list tapes", "list tasks", "list vaults", "list vmservers", "list vms",
      "list export_domain_vms", "recover lvm_structure", "recover mbr", "move tape", "mount",
      "mount vm", "reindex vault", "repack", "replicate backup", "replicate vm", "rescan tape",
      "recover vms", "run batch", "run from_xml", "run task", "recover smart_disk", "stop activity",
      "stop_repack", "stop task", "save vm_changes", "sysinfo", "umount", "umount vm", "recover vm",
      "validate archive", "validate backup", "validate vault", "backup vm", "wait object",
      "finalize vm_recovery", "finalize_vm_recovery", "list logon_accounts", "set logon_account",
      "delete logon_account", "activate hsrm", "cleanup hsz", "create hsz", "deactivate hsrm",
      "delete hsz", "delete hsz_files", "resize hsz", "state hsrm"};
  // The plain list is the one above without these. A name that stands only here takes nothing
  // away, so the spelling must agree: "finalize_vm_recovery" is hidden, while "finalize
  // vm_recovery" stays in the plain list.
  const std::set<std::string> hidden{
      "compact vault", "create machine_group", "console", "delete export_domain_vm", "find node",
      "import export_domain_vm", "list machine_groups", "list export_domain_vms", "run batch",
      "run from_xml", "recover smart_disk", "save vm_changes", "wait object",
      "finalize_vm_recovery"};
  // clang-format on
  const auto listOf = [](const std::string& out) {
    constexpr std::string_view Heading = "List of all commands:\n";
    std::vector<std::string> names;
    // Starts just after the heading, so that the usage lines before it are not taken for names.
    std::istringstream lines(out.substr(out.find(Heading) + Heading.size()));
    // A blank line becomes an empty name, so one too many among or after the commands fails the
    // comparison.
    for (std::string name; std::getline(lines, name);)
      names.push_back(name);
    return names;
  };

  std::vector<std::string> shown = all;
  // Erasing keeps the order of what remains, so one ordered list serves both comparisons.
  std::erase_if(shown, [&](const std::string& name) { return hidden.contains(name); });
  // Vectors are equal only with the same names in the same places: a missing, doubled or moved
  // command fails here, which a search for substrings may let pass.
  EXPECT_EQ(listOf(Halvcmd("help --full").Out), all);
  EXPECT_EQ(listOf(Halvcmd("help").Out), shown);
}

TEST_F(Help, DescribesACommandAndListsThoseOfAFragment) {
  // The words of a command are found in any mixture of capitals and small letters.
  EXPECT_THAT(Halvcmd("HELP Help").Out,
              AllOf(StartsWith("Halvane Corvath Command-Line Tool\n\n"),
                    HasSubstr("\nThe command provides the information about the supported")));
  // Compared whole, so that nothing may follow the last parameter.
  EXPECT_EQ(Halvcmd("help delete logon_account").Out,
            "Halvane Corvath Command-Line Tool\n\nDescription:\nDeletes logon account.\n"
            "Usage:\nParameters\n\n--name\n");
  // Here the option ends the text, while in the next check an explanation follows the same option.
  EXPECT_THAT(Halvcmd("help list tapes").Out, EndsWith("--service={mms|hms|hsn}\n"));
  EXPECT_THAT(Halvcmd("help list backups").Out,
              AllOf(HasSubstr("--service={mms|hms|hsn}\n\n      In a managed vault"),
                    HasSubstr("If you specify a different service, it will transmit the command")));
  // A recovery without a target writes over the files where they were: the help says so.
  EXPECT_THAT(Halvcmd("help recover file").Out,
              HasSubstr("--target=<path>\n    If the parameter is not specified, the files are "
                        "recovered to their original location: the files that are there are "
                        "overwritten, as --overwrite says.\n"));
  // "eject ta" is no complete name, so the answer is a list of the commands that begin with it.
  EXPECT_EQ(Halvcmd("help eject ta").Out,
            "List of commands beginning with \"eject ta\"\neject tape\n");
  // The one command that begins so, "run from_xml", is hidden: the heading comes alone, and only
  // --full adds the name.
  EXPECT_EQ(Halvcmd("help run fr").Out, "List of commands beginning with \"run fr\"\n");
  EXPECT_EQ(Halvcmd("help run fr --full").Out,
            "List of commands beginning with \"run fr\"\nrun from_xml\n");
}

// Every text about the topic quotes its words as the line shows them, not as they were read: in
// the letter case typed, and keeping back what the line keeps back, such as a word after one that
// no option takes ("eject" in quotes, or a variable's), in the heading and in the trace.
TEST_F(Help, QuotesItsTopicAsTheLineShowsIt) {
  // Set in the test's own environment, from which the program inherits it; the batch line below
  // refers to it.
  const ScopedVariable topic("TOPIC", "EJECT");
  // Folder is the program's working folder, so the bare name "batch" is enough to find the file.
  Folder.Write("batch", "help %TOPIC% ta");
  // Line starts the program and Input is its standard input; Heading and Traced are the same topic
  // as the output and the trace must show it.
  struct Case {
    std::string Line;
    std::string Input;
    std::string Heading;
    std::string Traced;
  };
  // Each case asks for "eject ta" and finds "eject tape", but the words come by another way: as
  // arguments, typed into the console, or from a batch file. In the last one the heading has the
  // variable's value, EJECT, where the trace keeps %TOPIC%; both show "ta" as an asterisk.
  const Case cases[] = {
      {"help EJECT TA", "", "\"EJECT TA\"", "help EJECT TA"},
      {"console", "help \"eject\" ta\n", "\"eject *\"", "help \"eject\" *"},
      {"run batch --loc=batch", "", "\"EJECT *\"", "help %TOPIC% *"},
  };
  for (const Case& each : cases) {
    const auto run =
        Halvcmd(each.Line, {.Input = each.Input, .Environment = {{"HALVANE_TRACE", "debug"}}});
    // Only the status is compared, since the trace goes to standard error, which Succeeded() wants
    // empty.
    EXPECT_EQ(run.Status, 0) << each.Line;
    EXPECT_THAT(run.Out,
                HasSubstr("List of commands beginning with " + each.Heading + "\neject tape\n"))
        << each.Line;
    EXPECT_THAT(run.Err, HasSubstr("RawCommand (Common::String) = " + each.Traced + "\n"))
        << each.Line;
    // Looks for a topic word that stands alone as a traced value, which would show it as it was
    // read and not as the line shows it.
    EXPECT_THAT(run.Err, AllOf(Not(HasSubstr("= ta\n")), Not(HasSubstr("= eject\n")))) << each.Line;
  }
}

TEST_F(Help, RefusesUnknownWordsAndOptionsBeforeItPrints) {
  // A fragment must match from the start of the whole name: "ej tape" cuts a word short in the
  // middle, "eject tape now" goes on past the name, and "tape" is only its second word.
  for (const auto line : {"help ej tape", "help eject tape now", "help tape"})
    EXPECT_THAT(Halvcmd(line), FailedWith(0x1510011, "Command is not found.")) << line;

  // An unknown option has an error code of its own, and the message names it without its dashes.
  const auto run = Halvcmd("help --all");
  EXPECT_THAT(run, FailedWith(0x1510050, "'all'"));
  // Nothing may be printed before the options are checked, or a script would get a list along with
  // the error.
  EXPECT_EQ(run.Out, "");
}

}  // namespace
}  // namespace Testing
