#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <thread>

#include "interfaces/message_processor.h"
#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/tape_rows.h"

namespace Testing {
namespace {

using namespace testing;
using Console = WithTapes;
using CommandFile = WithTapes;
using ArgumentFile = WithTapes;

constexpr std::size_t MaxFileSize = std::size_t{4} << 20;

// A command that needs no service, and what it prints.
const std::string Listing = "help eject";
const std::string Listed = "List of commands beginning with \"eject\"\neject tape\n";

Launch WithInput(std::string input) {
  Launch launch;
  launch.Input = std::move(input);
  return launch;
}

TEST_F(Console, GoesOnAfterAFailureUntilAnExitWord) {
  const auto run =
      Halvcmd("console --any", WithInput("quit now\n" + Listing + "\nExIt\n" + Listing + '\n'));

  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "##" + Listed + "#");
  EXPECT_THAT(run.Err, HasSubstr("Command is not found."));
}

TEST_F(Console, QuitEndsOneLevelAndTheEndOfInputEndsAll) {
  const auto run = Halvcmd("console", WithInput("console\nquit\nconsole\n" + Listing));

  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, "####" + Listed + "##");
}

TEST_F(Console, EndsAtALineThatDoesNotParse) {
  const auto run = Halvcmd("console", WithInput("list x-y\n" + Listing + '\n'));

  EXPECT_THAT(run, FailedWith(0x1510001, "Parameter 'x-y' is not recognized."));
  EXPECT_EQ(run.Out, "#");
}

TEST_F(CommandFile, ABatchGoesOnAfterAFailureAndSucceeds) {
  const ScopedVariable topic("TOPIC", "eject");
  Folder.Write("inner batch", Listing);
  Folder.Write("batch", "no such\r\n\r\nhelp %TOPIC%\r\nrun batch --loc=\"inner batch\"");

  const auto run = Halvcmd("run batch --loc=batch");

  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Listed + Listed);
  EXPECT_THAT(run.Err, HasSubstr("Command is not found."));
}

TEST_F(CommandFile, EachCommandStartsAfreshEveryTimeItRuns) {
  const std::string list = "list activities --filter_state=running";
  const std::string eject = "eject tape --tape=T7";
  Folder.Write("batch", list + '\n' + list + '\n' + eject + '\n' + eject);

  const auto run = Halvcmd("run batch --loc=batch");

  EXPECT_THAT(run, Succeeded());
  // Each table has a head of its own, and each activity ends on its own.
  const std::string head = Halvcmd(list).Out;
  ASSERT_THAT(head, StartsWith("Name "));
  ASSERT_THAT(run.Out, StartsWith(head + head));
  EXPECT_THAT(run.Out.substr(2 * head.size()), MatchesRegex("(\nTotal time: [0-9:]+\n){2}"));
  EXPECT_THAT(Work.GetMessages(), SizeIs(2));
}

TEST_F(CommandFile, ABatchEndsAtALineThatDoesNotParse) {
  Folder.Write("batch", Listing + "\n--help\n" + Listing);

  const auto run = Halvcmd("run batch --loc=batch");

  EXPECT_THAT(run, FailedWith(0x1510001));
  EXPECT_EQ(run.Out, Listed);
}

TEST_F(CommandFile, AnXmlFileEndsAsItsCommandDoes) {
  Folder.Write("good", R"(<c value="help" version="11"><command value="eject"/></c>)");
  Folder.Write("failing", R"(<c value="help" version="11"><command value="none"/></c>)");
  Folder.Write("old", R"(<c value="help"/>)");

  const auto run = Halvcmd("run from_xml --loc=good");
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, Listed);
  EXPECT_THAT(Halvcmd("run from_xml --loc=failing"), FailedWith(0x1510011));
  EXPECT_THAT(Halvcmd("run from_xml --loc=old"), FailedWith(0x151000D));
}

TEST_F(CommandFile, FilesThatRunEachOtherFailAtEveryLevel) {
  Folder.Write("batch", "run from_xml --loc=xml\n" + Listing);
  Folder.Write("xml", R"(<c value="run batch" version="11"><loc value="batch"/></c>)");

  const auto run = Halvcmd("run batch --loc=batch");

  EXPECT_THAT(run, FailedWith(0x1510064, "more than 16 levels"));
  EXPECT_EQ(run.Out, "");
}

TEST_F(CommandFile, OneThatCannotBeReadIsAFailure) {
  for (const std::string command : {"run batch", "run from_xml"}) {
    SCOPED_TRACE(command);
    EXPECT_THAT(Halvcmd(command), FailedWith(0x1510038, "Parameter 'loc' is not defined."));
    EXPECT_THAT(Halvcmd(command + " --loc=file --x"), FailedWith(0x1510050));
    // It opens, but its first byte cannot be read.
    EXPECT_THAT(Halvcmd(command + " --loc=/proc/self/mem"), FailedWith(0x1510043));

    const auto remote = Halvcmd(command + " --loc=ftp://u:hunter@h/f --credentials=u,hunter");
    EXPECT_EQ(remote.Status, 1);
    EXPECT_THAT(remote.Err, Not(HasSubstr("hunter")));
  }
}

TEST_F(ArgumentFile, MustComeLastOrNothingIsSent) {
  Folder.Write("opts.txt", "--credentials=al,pw\n");
  const std::pair<std::string, std::string> cases[] = {
      {"delete vault --loc=/mnt/offsite -f=opts.txt --keep", "\"--keep\" follows parameter"},
      {"recover file --loc=/v --arc=docs -f=opts.txt --file=/home/alice --target=/tmp/r",
       "\"--file=/home/alice\" follows parameter '-f=opts.txt'"},
      {"eject tape --file_params=opts.txt --password=hunter2", "\"--password=*\" follows"},
      {"eject tape -f=opts.txt --password hunter2", "\"--password\" follows"},
  };
  for (const auto& [line, text] : cases) {
    const auto run = Halvcmd(line);
    EXPECT_THAT(run, FailedWith(0x1510050, text)) << line;
    EXPECT_THAT(run.Err, Not(HasSubstr("hunter2")));
  }
  EXPECT_THAT(Service.GetMessages(), IsEmpty());
}

TEST_F(ArgumentFile, AndACommandFileHoldAtMostFourMebibytes) {
  // Blanks separate arguments; a line holds any number of them.
  const std::string tape = "--tape=T7";
  Folder.Write("full", tape + std::string(MaxFileSize - tape.size(), ' '));
  Folder.Write("over", tape + std::string(MaxFileSize + 1 - tape.size(), ' '));
  EXPECT_THAT(Halvcmd("eject tape -f=full"), Succeeded());

  for (const std::string line : {"eject tape -f=over", "run batch --loc=over",
                                 "run from_xml --loc=over", "eject tape -f=/dev/zero"}) {
    const std::string name = line.substr(line.find('=') + 1);
    const auto run = Halvcmd(line);
    EXPECT_THAT(run, FailedWith(0x1510043, "Failed to open '" + name + "'.")) << line;
    EXPECT_THAT(run.Err, HasSubstr("The file holds more than 4194304 bytes.")) << line;
  }
  EXPECT_THAT(Work.GetMessages(), SizeIs(1));
}

TEST_F(Console, TakesALineOfAtMostFourMebibytes) {
  const std::string line = Listing + std::string(MaxFileSize - Listing.size(), ' ');
  const auto run = Halvcmd("console", WithInput(line + '\n' + line + " \n" + Listing + '\n'));

  EXPECT_THAT(run,
              FailedWith(0x1520011, "A line of the standard input is longer than 4194304 bytes."));
  EXPECT_EQ(run.Out, "#" + Listed + "#");
}

// A script fed to the console may begin with the UTF-8 signature, as a batch may: it is passed over
// there, and there alone, where the next line would be no command.
TEST_F(Console, PassesOverTheUtf8SignatureAtTheStartOfItsInputOnly) {
  const std::string signature = "\xEF\xBB\xBF";
  const auto alone = Halvcmd("console", WithInput(signature));
  EXPECT_THAT(alone, Succeeded());
  EXPECT_EQ(alone.Out, "#");
  for (const std::string& input : {signature + Listing + '\n', signature + Listing}) {
    const auto run = Halvcmd("console", WithInput(input));
    EXPECT_THAT(run, Succeeded());
    EXPECT_EQ(run.Out, "#" + Listed + "#");
  }

  const auto run = Halvcmd("console", WithInput(Listing + '\n' + signature + Listing + '\n'));
  EXPECT_THAT(run, FailedWith(0x1510001));
  EXPECT_EQ(run.Out, "#" + Listed + "#");
}

// At a terminal the console edits the line itself: erasing, echo and the end of the input work as
// the terminal's own editing does, a line holds what a line of a pipe holds, and one that was never
// ended is not run.
TEST_F(Console, AtATerminalEditsItsLinesAndRunsNoneThatWasNotEnded) {
  auto process = Start("console", {.Terminal = true});
  process.AwaitOutput("#");
  process.AwaitLineEditing();
  // Erase (DEL), the word before (Ctrl-W) and the whole line (Ctrl-U).
  process.Type("list tapez\x7fs --all\x17\x17\x15helq\x7fp ejecu\x7ft\n");
  process.AwaitOutput("eject tape\r\n#");
  // Pasted, far beyond what the terminal holds of a line: cut short, it would list every command.
  const std::string blanks(10000, ' ');
  process.AwaitLineEditing();
  process.Type("help" + blanks + "eject\n");
  process.AwaitOutput("eject tape\r\n#", 2);
  process.AwaitLineEditing();
  // Ended twice, as one leaves, it is dropped.
  process.Type("eject tape --tape=T7\x04\x04");

  const auto run = process.Wait();
  EXPECT_EQ(run.Status, 0);
  const std::string erased = "\b \b";
  std::string typed = "#list tapez" + erased + "s --all";
  // "--all", the blank and "tapes", and then "list ".
  for (int count = 0; count < 16; ++count)
    typed += erased;
  EXPECT_THAT(run.Out, StartsWith(typed + "helq" + erased + "p ejecu" + erased + "t\r\nList"));
  EXPECT_THAT(run.Out, HasSubstr("List of commands beginning with \"eject\"\r\n"
                                 "eject tape\r\n#help" +
                                 blanks + "eject\r\nList of"));
  EXPECT_THAT(run.Out,
              EndsWith("#eject tape --tape=T7\r\n"
                       "The line that was typed last was not ended, and has not been run.\r\n"));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

// Lines pasted while a command runs are the user's as typed at the prompt: each runs in its turn,
// none cut at the terminal's buffer of 4,096 bytes, and each is shown after its prompt.
TEST_F(Console, AtATerminalRunsEveryLineTypedAheadInOrder) {
  Service.Hold(Tol::MessageProcessor::Process);
  auto process = Start("console", {.Terminal = true});
  process.AwaitOutput("#");
  process.AwaitLineEditing();
  process.Type("eject tape --tape=T7\n");
  Service.AwaitCalls(Tol::MessageProcessor::Process);

  // Each line ejects a tape of its own, described by a text that makes the line so long.
  const auto line = [](int tape, std::size_t length) {
    const std::string start = "eject tape --tape=T" + std::to_string(tape) + " --description=";
    return start + std::string(std::max(length, start.size() + 1) - start.size(), 'a' + tape);
  };
  const std::string lines[] = {line(1, 0), line(2, 0), line(3, 100000), line(4, 5000), line(5, 0)};
  std::string paste;
  for (const std::string& typed : lines)
    paste += typed + '\n';
  process.Type(paste);
  Service.Release(Tol::MessageProcessor::Process);
  process.AwaitOutput("#", 1 + 1 + std::size(lines));
  process.Type("quit\n");

  const auto run = process.Wait();
  EXPECT_EQ(run.Status, 0);
  EXPECT_THAT(run.Out, Not(HasSubstr("Error")));
  std::size_t shown = 0;
  for (const std::string& typed : lines) {
    shown = run.Out.find("#" + typed + "\r\n", shown);
    EXPECT_NE(shown, std::string::npos) << typed.substr(0, 40) << ", of " << typed.size();
  }
  const auto messages = Work.GetMessages();
  ASSERT_EQ(messages.size(), 1 + std::size(lines));
  for (std::size_t index = 0; index < std::size(lines); ++index) {
    const std::string& typed = lines[index];
    const std::u16string description =
        messages[index + 1].Argument->Get<std::u16string>("MediasLocationDescription");
    const std::size_t length = typed.size() - typed.rfind('=') - 1;
    EXPECT_EQ(description.size(), length) << index;
    EXPECT_TRUE(description == std::u16string(length, static_cast<char16_t>(typed.back())));
  }
}

// However much was typed ahead, Ctrl-C reaches the command that runs, as it does where the terminal
// gathers lines itself, and what was typed before it is forgotten, as the terminal forgets it.
TEST_F(Console, AtATerminalCtrlCReachesTheCommandAfterALongPaste) {
  Service.Hold(Tol::MessageProcessor::Process);
  auto process = Start("console", {.Terminal = true});
  process.AwaitOutput("#");
  process.AwaitLineEditing();
  process.Type("eject tape --tape=T7\n");
  Service.AwaitCalls(Tol::MessageProcessor::Process);
  process.Type("eject tape --tape=T1 --description=" + std::string(200000, 'x') + '\n');
  process.Type("\x03");
  process.AwaitOutput("#", 2);
  process.Type("quit\n");

  const auto run = process.Wait();
  EXPECT_EQ(run.Status, 0);
  EXPECT_THAT(run.Out, HasSubstr("Interrupted."));
  EXPECT_EQ(run.Out.find("xxxx"), std::string::npos);
  // The command that was held may still come to the service, but nothing typed after it.
  Service.Release(Tol::MessageProcessor::Process);
  EXPECT_LE(Work.GetMessages().size(), 1u);
}

// Whatever signal ends the console by its default action, SIGALRM, SIGPWR and the real-time ones as
// well as those that a shell's user knows, the terminal has its settings back before the process
// ends by it: at the prompt, with a line half typed, and while a command runs.
TEST_F(Console, AtATerminalEverySignalThatEndsItGivesTheTerminalBack) {
  Service.Hold(Tol::MessageProcessor::Process);
  for (const int signal : {SIGUSR1, SIGALRM, SIGPWR, SIGVTALRM, SIGRTMIN + 1}) {
    for (const bool running : {false, true}) {
      const std::string named = strsignal(signal) + std::string(running ? ", running" : "");
      auto process = Start("console", {.Terminal = true});
      process.AwaitOutput("#");
      process.AwaitLineEditing();
      if (running) {
        const std::size_t before = Service.CountCalls(Tol::MessageProcessor::Process);
        process.Type("eject tape --tape=T7\n");
        Service.AwaitCalls(Tol::MessageProcessor::Process, before + 1);
      } else {
        process.Type("eject");
        process.AwaitOutput("#eject");
      }
      process.Signal(signal);
      const auto run = process.Wait();
      EXPECT_EQ(run.Status, -signal) << named;
      EXPECT_TRUE(run.TerminalEditsLines) << named;
      EXPECT_THAT(run.Out, Not(HasSubstr("Interrupted"))) << named;
    }
  }
}

/// The state of a process as the system tells it: 'T' once a stop has taken it.
char StateOf(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t name = line.rfind(')');
  return name == std::string::npos || name + 2 >= line.size() ? '?' : line[name + 2];
}

/// Waits until a stop has taken the process.
void AwaitStop(pid_t process) {
  const auto stopping = std::chrono::steady_clock::now();
  while (StateOf(process) != 'T') {
    ASSERT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::minutes(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// What is typed after the line that ends the console, as far as the terminal holds it then, is
// read by the console too, beyond the first chunk that the console reads: none of it reaches what
// reads the terminal next, as the shell does. The console is stopped while the paste is typed, so
// that all of it is in the terminal before the console reads its first key.
TEST_F(Console, AtATerminalLeavesNothingTypedToWhatReadsTheTerminalAfterIt) {
  std::string rest;
  for (int line = 0; line < 600; ++line)
    rest += Listing + '\n';
  const std::string script = "\"$0\" console; echo over; read -r line; echo \"read: $line.\"";
  for (const std::string last : {"quit\n", "list x-y\n", "\x04"}) {
    Process process({"sh", "-c", script, GetBuiltFile("bin/halvcmd")}, Folder.Path(),
                    {.Terminal = true});
    process.AwaitOutput("#");
    process.AwaitLineEditing();
    pid_t console = 0;
    const std::string shell = std::to_string(process.GetId());
    std::ifstream("/proc/" + shell + "/task/" + shell + "/children") >> console;
    ASSERT_GT(console, 0);
    ASSERT_EQ(kill(console, SIGSTOP), 0);
    ASSERT_NO_FATAL_FAILURE(AwaitStop(console));
    process.Type(last + rest);
    ASSERT_EQ(kill(console, SIGCONT), 0);
    process.AwaitOutput("over\r\n");
    process.Type("typed later\n");
    EXPECT_THAT(process.Wait().Out, HasSubstr("read: typed later.")) << PrintToString(last);
  }
}

// What is typed before the console takes the terminal, the terminal has edited and shown as it
// gathered it, and keys may come in the very instant that it stops: the console edits each again,
// so that an erase key of that instant erases, and shows the line after its prompt, where the user
// edits it on. The shell stops itself before it starts the console, so that the first keys are
// the terminal's to gather; the others come one by one as the console starts.
TEST_F(Console, AtATerminalEditsAndShowsWhatWasTypedBeforeItTookTheTerminal) {
  Process process({"sh", "-c", "kill -STOP $$; exec \"$0\" console", GetBuiltFile("bin/halvcmd")},
                  Folder.Path(), {.Terminal = true});
  ASSERT_NO_FATAL_FAILURE(AwaitStop(process.GetId()));
  process.Type("helq\x7fp ej");
  // A key and the erase of it, over and over, from before the console starts until after it has
  // taken the terminal: so few that the terminal's buffer could hold them all.
  std::atomic<bool> prompted = false;
  std::jthread typist([&] {
    try {
      for (int pair = 0, after = 0; pair < 1500 && after < 50; ++pair) {
        for (const std::string_view key : {"x", "\x7f"}) {
          process.Type(key);
          const auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(10);
          while (std::chrono::steady_clock::now() < next) {
          }
        }
        if (pair == 20)
          kill(process.GetId(), SIGCONT);
        after += prompted ? 1 : 0;
      }
    } catch (const std::exception&) {
      // The console has gone: what it showed tells.
    }
  });
  process.AwaitOutput("#");
  prompted = true;
  typist.join();
  process.Type("ect\n");
  process.AwaitOutput("eject tape\r\n#");
  process.Type("quit\n");

  const auto run = process.Wait();
  EXPECT_EQ(run.Status, 0);
  EXPECT_THAT(run.Out, ContainsRegex("#help ej(x\b \b)*ect\r\nList of commands beginning with"));
  EXPECT_THAT(run.Out, Not(HasSubstr("Error")));
}

}  // namespace
}  // namespace Testing
