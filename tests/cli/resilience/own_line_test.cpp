// Each command is shown by its own line: a line of a batch, of a document or of the console keeps
// back its own secrets in every text of its run, the log, the trace and the errors that the batch
// around it tells of it among them, and no other line, before it, after it or around it, keeps
// back anything of those texts.

#include <algorithm>

#include "interfaces/dml_view.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/fake_service/items/standard_items.h"

namespace Testing {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

using OwnLine = CliTest;

/// What the service answers every listing, quoting a word that a line may give as its password.
constexpr std::u16string_view Answer = u"No archive 'docs' here.";
const std::string Shown = "No archive 'docs' here.";
const std::string KeptBack = "No archive '*' here.";

class OwnLineOfARun : public OwnLine {
protected:
  OwnLineOfARun() {
    AddVault(Tree, u"/vault");
    Service.Fail(Dml::ViewManagement::ViewManager::OpenStaticView, Common::Error(0x40011, Answer));
  }

  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
};

// The line around, and the line before, give "docs" as a password; the line whose run the service
// answers does not, and shows the word, in its log, on standard error and in the trace. Where
// the line gives it itself, each of those keeps it back, the log of a document's run around it
// too, which fails with that line's error.
TEST_F(OwnLineOfARun, KeepsBackTheSecretsOfEachLineInItsOwnTextsAlone) {
  const std::string giving = "list archives --loc=/vault --credentials=al,docs";
  const std::string plain = "list archives --loc=/vault";
  Folder.Write("batch", giving + " --log=first\n" + plain + " --log=second\n");
  const auto document = [&](bool gives) {
    Folder.Write("xml",
                 std::string(R"(<c value="list archives" version="11"><loc value="/vault"/>)") +
                     (gives ? R"(<credentials value="al,docs"/>)" : "") +
                     R"(<log value="second"/></c>)");
  };
  const Launch traced{.Environment = {{"HALVANE_TRACE", "debug"}}};

  struct Way {
    std::string Command;
    /// Whether the line whose run fails last gives the password, and so ends a document's run.
    bool LastGives;
    std::string Input = {};
  };
  const Way ways[] = {
      {"run batch --loc=batch --credentials=al,docs --log=outer", false},
      {"console --credentials=al,docs --log=outer", false,
       giving + " --log=first\n" + plain + " --log=second\nexit\n"},
      {"run from_xml --loc=xml --credentials=al,docs --log=outer", false},
      {"run from_xml --loc=xml --log=outer", true},
  };
  for (const Way& way : ways) {
    if (way.Command.starts_with("run from_xml"))
      document(way.LastGives);
    for (const char* log : {"first", "second", "outer"})
      Folder.Write(log, "");
    const RunResult run =
        Halvcmd(way.Command, {.Input = way.Input, .Environment = traced.Environment});
    const std::string& last = way.LastGives ? KeptBack : Shown;
    const std::string& other = way.LastGives ? Shown : KeptBack;
    EXPECT_THAT(Folder.Read("second"), AllOf(HasSubstr(last), Not(HasSubstr(other))))
        << way.Command;
    if (way.Command.starts_with("run from_xml")) {
      // The document's run fails with its line's error, as that line shows it.
      EXPECT_THAT(Folder.Read("outer"), AllOf(HasSubstr(last), HasSubstr("<status>failed")))
          << way.Command;
      EXPECT_THAT(run.Err, HasSubstr(last)) << way.Command;
      if (way.LastGives) {
        EXPECT_THAT(run.Out + run.Err + Folder.Read("outer"), Not(HasSubstr(Shown)));
      }
      continue;
    }
    EXPECT_THAT(Folder.Read("first"), AllOf(HasSubstr(KeptBack), Not(HasSubstr(Shown))))
        << way.Command;
    // Told by the batch or the console around them, and in the trace, each as its line shows it.
    EXPECT_THAT(run.Err, AllOf(HasSubstr(KeptBack), HasSubstr(Shown))) << way.Command;
    EXPECT_THAT(Folder.Read("outer"), HasSubstr("<status>succeeded")) << way.Command;
  }
}

// The console's prompt is its own text, which the line typed before it keeps nothing back of,
// though that line keeps back what follows a secret's name in a value: "#".
TEST_F(OwnLineOfARun, ShowsTheConsolesPromptWhateverTheLineBeforeKeptBack) {
  const RunResult run =
      Halvcmd("console", {.Input = "list backups --loc=/vault --arc=x--password=#\nexit\n"});
  EXPECT_EQ(run.Out, "##");
  EXPECT_THAT(run.Err, HasSubstr("error 0x40011"));
}

// A line that the parser refuses has no run to show it by: its refusal is shown by what the line
// gave before the word refused, through every way in. The address of a file of parameters whose
// password holds a blank, which no mask of prose can tell the end of, is named without it; and a
// file named with a secret's option inside its name is named as the line shows it, in the cause
// that names its path too.
TEST_F(OwnLine, RefusesALineAsWhatItGaveBeforeShowsIt) {
  const std::pair<std::string, std::string> lines[] = {
      {"list archives --loc=/vault '-f=ftp://al:hun ter2@nas/arguments'",
       "Failed to open 'ftp://al:*@nas/arguments'."},
      {"list archives --loc=/vault -f=nosuch/x--password=hunter2",
       "Failed to open 'nosuch/x--password=*'."},
  };
  for (const auto& [line, refusal] : lines) {
    std::string typed = line;
    std::ranges::replace(typed, '\'', '"');
    Folder.Write("batch", typed + "\n");
    const std::pair<std::string, Launch> runs[] = {
        {line, {}},
        {"run batch --loc=batch", {}},
        {"console", {.Input = typed + "\nexit\n"}},
    };
    for (const auto& [command, launch] : runs) {
      const RunResult run = Halvcmd(command, launch);
      EXPECT_THAT(run.Err, HasSubstr(refusal)) << line << '\n' << command;
      EXPECT_THAT(run.Out + run.Err, Not(HasSubstr("hun"))) << line << '\n' << command;
    }
  }
}

// The trace tells the command's tree as the line ran, run alone or as a line of a batch: what a
// value keeps back, a short password here, is written over in that value alone, never wherever
// its letters stand in another word ("backups" holds "ack") or in another value, though that be
// the very text kept back ("/srv/ack"): the tree is written from the placing, never searched.
TEST_F(OwnLine, TracesTheTreeOfTheLineThatRan) {
  const std::pair<std::string, std::string> lines[] = {
      {"list backups --loc=/srv/backups --arc=x--password=ack", "/srv/backups"},
      {"list backups --loc=/srv/ack --arc=x--password=ack", "/srv/ack"},
  };
  const Launch traced{.Environment = {{"HALVANE_TRACE", "debug"}}};
  for (const auto& [line, vault] : lines) {
    Folder.Write("batch", line + "\n");
    for (const RunResult& run : {Halvcmd(line, traced), Halvcmd("run batch --loc=batch", traced)}) {
      EXPECT_THAT(run.Err,
                  AllOf(HasSubstr("RawCommand (Common::String) = list backups --loc=" + vault +
                                  " --arc=x--password=*\n"),
                        HasSubstr("1 (Common::String) = backups\n"),
                        HasSubstr("0 (Common::String) = " + vault + "\n"),
                        HasSubstr("0 (Common::String) = x--password=*\n"), Not(HasSubstr("=ack"))))
          << line;
    }
  }
}

}  // namespace
}  // namespace Testing
