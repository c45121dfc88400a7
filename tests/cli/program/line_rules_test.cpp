// Each kind of value is read by one rule, whichever way the command comes in: as the program's
// arguments, in a file of parameters, as a line of a batch, typed at the console, or in XML.

#include "base/common/text_conversion.h"
#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/tape_rows.h"
#include "tests/support/scoped_variable.h"

namespace Testing {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

/// How a command comes in.
enum class Way { Arguments, File, Batch, Console, Xml };
constexpr Way Ways[] = {Way::Arguments, Way::File, Way::Batch, Way::Console, Way::Xml};

struct Parameter {
  std::string Name;
  std::string Value;
};

/// One rule of one kind of value. The command is its words, the parameters that it needs, and the
/// parameter under test, written in a line as `Line`, as the program's arguments as `Argument` (in
/// the single quotes of Halvcmd), and in XML as `Xml`; an empty one is a form that the way cannot
/// write. The outcome is the label that the tape is given, or a refusal with nothing sent.
struct Rule {
  const char* Shape;
  std::string Words;
  std::vector<Parameter> Fixed;
  std::string Line;
  std::string Argument;
  std::optional<Parameter> Xml;
  std::optional<std::u16string> Label;
  Common::ErrorCode Code = 0;
  std::string Refusal;
  /// The command's words as a line writes them, where they differ from `Words`.
  std::string LineWords = {};
};

const std::string Unclosed = "The double quote at character ";
const std::string Single =
    "takes one value, and is given more than one. Put a value that holds blanks in double quotes.";

const std::vector<Parameter> Tape{{"tape", "T1"}};
const std::vector<Parameter> NewVm{
    {"loc", "/srv/vault"}, {"arc", "sys"}, {"vmname", "new"}, {"vmtype", "esx"}};
const std::vector<Parameter> MountPair{
    {"loc", "/srv/vault"}, {"arc", "sys"}, {"volume", "1-1,1-2"}};

const Rule Rules[] = {
    // A line's quotes group the command's words and go, as the shell's do.
    {"words",
     "edit tape",
     Tape,
     "--label=kept",
     "--label=kept",
     Parameter{"label", "kept"},
     u"kept",
     0,
     {},
     "\"edit\" t\"ape\""},
    // A single text keeps its commas, and its blanks in double quotes, as written.
    {"text", "edit tape", Tape, "--label=a,,b", "--label=a,,b", Parameter{"label", "a,,b"},
     u"a,,b"},
    {"text", "edit tape", Tape, "--label=\"off site\"", "'--label=\"off site\"'",
     Parameter{"label", "&quot;off site&quot;"}, u"off site"},
    {"text", "edit tape", Tape, "--label=\" off  site\"", "'--label= off  site'",
     Parameter{"label", " off  site"}, u" off  site"},
    // In XML a tab or line end written as it is is a space, as any reader of XML takes it.
    {"text", "edit tape", Tape, "--label=\"off site\"", "'--label=off site'",
     Parameter{"label", "off\r\nsite"}, u"off site"},
    // A second value would be joined to it with a comma: refused, naming the option.
    {"text",
     "edit tape",
     Tape,
     "--label=off site",
     "--label=off site",
     {},
     {},
     0x1510050,
     "Parameter 'label' " + Single},
    // What a variable holds is text: its quote opens nothing, its blank starts no option.
    {"text",
     "edit tape",
     Tape,
     "--label=%LINE_LABEL%",
     {},
     Parameter{"label", "%LINE_LABEL%"},
     u"in \"safe --description=x"},
    {"text", "edit tape", Tape, "--label=\"%LINE_LABEL%\"", {}, {}, u"in \"safe --description=x"},
    // A quote that a line never closes is refused, saying where; on the command line and in XML
    // it is part of the value.
    {"text",
     "edit tape",
     Tape,
     "--label=pa\"ss",
     "--label=pa\"ss",
     Parameter{"label", "pa&quot;ss"},
     {},
     0x1510001,
     Unclosed},
    // A value that shows nothing names nothing.
    {"text",
     "compact vault",
     {{"service", "hsn"}},
     "--name=\u200B",
     "--name=\u200B",
     Parameter{"name", "\u200B"},
     {},
     0x1510042,
     "Value of parameter 'name' is empty."},
    // An option that the command does not know is named before what its absence leaves missing.
    {"unknown",
     "create tape_pool",
     {},
     "--nam=P2",
     "--nam=P2",
     Parameter{"nam", "P2"},
     {},
     0x1510050,
     "Parameter 'nam' is not recognized or not expected."},
    // A flag takes one word or none.
    {"flag",
     "eject tape",
     {{"tape", "7"}},
     "--progress=on off",
     "--progress=on off",
     {},
     {},
     0x1510050,
     "Parameter 'progress' " + Single},
    // Items are each named once; places are each filled.
    {"items",
     "rescan tape",
     {},
     "--tapes=T1,\"T1\"",
     "'--tapes=T1,\"T1\"'",
     Parameter{"tapes", "T1,T1"},
     {},
     0x1510019,
     "Parameter 'tapes' names 'T1' more than once."},
    {"places",
     "mount",
     MountPair,
     "--mount_point=,/mnt/b",
     "--mount_point=,/mnt/b",
     Parameter{"mount_point", ",/mnt/b"},
     {},
     0x1510042,
     "A value in the list of parameter 'mount_point' is empty."},
    // A list of settings in the places of another's, one a disk, leaves no place empty either.
    {"places",
     "recover vm",
     NewVm,
     "--vmdisk_type=thin,,thick",
     "--vmdisk_type=thin,,thick",
     Parameter{"vmdisk_type", "thin,,thick"},
     {},
     0x1510042,
     "A value in the list of parameter 'vmdisk_type' is empty."},
};

class LineRules : public WithTapes {
protected:
  RunResult Run(const Rule& rule, Way way) const {
    std::string fixed;
    std::string children;
    for (const auto& [name, value] : rule.Fixed) {
      fixed += " --" + name + "=" + value;
      children += "<" + name + " value=\"" + value + "\"/>";
    }
    const std::string line =
        (rule.LineWords.empty() ? rule.Words : rule.LineWords) + fixed + " " + rule.Line;
    switch (way) {
      case Way::Arguments:
        return Halvcmd(rule.Words + fixed + " " + rule.Argument);
      case Way::File:
        Folder.Write("params.txt", rule.Line + "\n");
        return Halvcmd(rule.Words + fixed + " -f=params.txt");
      case Way::Batch:
        Folder.Write("batch.txt", line + "\n");
        return Halvcmd("run batch --loc=batch.txt");
      case Way::Console:
        return Halvcmd("console", {.Input = line + "\nexit\n"});
      case Way::Xml:
        children += "<" + rule.Xml->Name + " value=\"" + rule.Xml->Value + "\"/>";
        Folder.Write("command.xml",
                     "<c value=\"" + rule.Words + "\" version=\"11\">" + children + "</c>");
        return Halvcmd("run from_xml --loc=command.xml");
    }
    return {};
  }

  static bool CanWrite(const Rule& rule, Way way) {
    return way == Way::Xml ? rule.Xml.has_value() : way != Way::Arguments || !rule.Argument.empty();
  }

  const ScopedVariable Variable{"LINE_LABEL", "in \"safe --description=x"};
};

TEST_F(LineRules, EachKindOfValueIsReadByOneRuleThroughEveryWayIn) {
  for (const Rule& rule : Rules) {
    for (const Way way : Ways) {
      if (!CanWrite(rule, way))
        continue;
      const std::string what = std::string(rule.Shape) + ": " + rule.Line + " (way " +
                               std::to_string(static_cast<int>(way)) + ")";
      const std::size_t before = Work.GetMessages().size();
      const RunResult run = Run(rule, way);
      // On the command line and in XML, a double quote inside a value is part of it.
      const bool quoteIsText =
          rule.Refusal == Unclosed && (way == Way::Arguments || way == Way::Xml);
      if (rule.Label || quoteIsText) {
        const auto messages = Work.GetMessages();
        ASSERT_EQ(messages.size(), before + 1) << what << run.Err;
        EXPECT_EQ(messages.back().Argument->Get<std::u16string>("Label"),
                  quoteIsText ? u"pa\"ss" : *rule.Label)
            << what;
        EXPECT_EQ(run.Err, "") << what;
        continue;
      }
      // A batch and the console report what they refuse; the others end with it.
      if (way == Way::Batch || way == Way::Console)
        EXPECT_THAT(run.Err, HasSubstr(rule.Refusal)) << what;
      else
        EXPECT_THAT(run, FailedWith(rule.Code, rule.Refusal)) << what;
      EXPECT_EQ(Work.GetMessages().size(), before) << what;
    }
  }
}

// A line of blanks, whichever blanks or characters that show nothing it holds, is an empty line:
// a batch and a file of parameters pass over it, and the console takes it as it takes an empty one.
TEST_F(LineRules, ALineOfBlanksIsAnEmptyLineThroughEveryWayOfLines) {
  const std::string usage = Halvcmd("").Out;
  ASSERT_THAT(usage, HasSubstr("Usage:"));
  const std::string command = "edit tape --tape=T1";
  const std::string label = "--label=kept";
  ASSERT_EQ(Halvcmd("console", {.Input = "\nexit\n"}).Out, "#" + usage + "#");

  const char* const blanks[] = {"   ",    "\t\t",   " \t ",   "\r",
                                "\u00A0", "\u200B", "\uFEFF", "\u3000 \u2060"};
  for (const std::string blank : blanks) {
    const std::size_t before = Work.GetMessages().size();
    Folder.Write("batch.txt", blank + "\n" + command + " " + label + "\n" + blank + "\n");
    const RunResult batch = Halvcmd("run batch --loc=batch.txt");
    EXPECT_THAT(batch, Succeeded()) << blank;
    EXPECT_THAT(batch.Out, testing::Not(HasSubstr("Usage:"))) << blank;

    Folder.Write("params.txt", blank + "\n" + label + "\n" + blank + "\n");
    EXPECT_THAT(Halvcmd(command + " -f=params.txt"), Succeeded()) << blank;

    const RunResult console = Halvcmd("console", {.Input = blank + "\nexit\n"});
    EXPECT_THAT(console, Succeeded()) << blank;
    EXPECT_EQ(console.Out, "#" + usage + "#") << blank;

    ASSERT_EQ(Work.GetMessages().size(), before + 2) << blank;
    EXPECT_EQ(Work.GetMessages().back().Argument->Get<std::u16string>("Label"), u"kept");
  }
}

// A byte that is no UTF-8 is kept as itself: the same value whichever way it comes in, written or
// held by a variable, and never made one with another byte. XML, whose text is UTF-8 by its own
// rule, refuses such a document, saying where the byte stands.
TEST_F(LineRules, AByteThatIsNoUtf8IsOneValueThroughEveryWayIn) {
  struct Case {
    std::string Bytes;
    std::u16string Label;
    std::string Where;
  };
  const Case cases[] = {
      {"p\xE4ss", u"p\uF8E4ss", "Line: 1; Column: 68."},
      {"p\xFCss", u"p\uF8FCss", "Line: 1; Column: 68."},
      // UTF-8 around it is read as UTF-8; a sequence cut short is its bytes.
      {"\xC3\xA4-\xC3-\xF0\x9F\x98", u"\u00E4-\uF8C3-\uF8F0\uF89F\uF898", "Line: 1; Column: 70."},
  };
  for (const auto& [bytes, label, where] : cases) {
    const ScopedVariable variable{"LINE_BYTES", bytes};
    const Rule written{"bytes",
                       "edit tape",
                       Tape,
                       "--label=" + bytes,
                       "--label=" + bytes,
                       Parameter{"label", bytes}};
    const Rule held{
        "bytes", "edit tape", Tape, "--label=%LINE_BYTES%", {}, Parameter{"label", "%LINE_BYTES%"}};
    for (const Rule* rule : {&written, &held}) {
      for (const Way way : Ways) {
        if (!CanWrite(*rule, way))
          continue;
        const std::string what =
            rule->Line + " (way " + std::to_string(static_cast<int>(way)) + ")";
        const std::size_t before = Work.GetMessages().size();
        const RunResult run = Run(*rule, way);
        if (way == Way::Xml && rule == &written) {
          EXPECT_THAT(run, FailedWith(0x1510045, "Failed to parse the XML file. " + where)) << what;
          EXPECT_EQ(Work.GetMessages().size(), before) << what;
          continue;
        }
        EXPECT_EQ(run.Err, "") << what;
        ASSERT_EQ(Work.GetMessages().size(), before + 1) << what;
        EXPECT_EQ(Work.GetMessages().back().Argument->Get<std::u16string>("Label"), label) << what;
      }
    }
  }
}

// A character that stands for a byte inside the program (U+F880-U+F8FF) is itself whichever way
// it comes in, XML and its references too: its bytes are carried as those of any such text are,
// and never become the one byte that it stands for.
TEST_F(LineRules, ACharacterThatStandsForAByteInsideIsItselfThroughEveryWayIn) {
  const ScopedVariable variable{"LINE_CHARACTER", "p\uF8E4ss"};
  const Rule rules[] = {
      {"character", "edit tape", Tape, "--label=p\uF8E4ss", "--label=p\uF8E4ss",
       Parameter{"label", "p\uF8E4ss"}},
      {"reference",
       "edit tape",
       Tape,
       "--label=%LINE_CHARACTER%",
       {},
       Parameter{"label", "p&#xF8E4;ss"}},
  };
  for (const Rule& rule : rules) {
    for (const Way way : Ways) {
      if (!CanWrite(rule, way))
        continue;
      const std::string what =
          std::string(rule.Shape) + " (way " + std::to_string(static_cast<int>(way)) + ")";
      const std::size_t before = Work.GetMessages().size();
      const RunResult run = Run(rule, way);
      EXPECT_EQ(run.Err, "") << what;
      ASSERT_EQ(Work.GetMessages().size(), before + 1) << what;
      EXPECT_EQ(Work.GetMessages().back().Argument->Get<std::u16string>("Label"),
                u"p\uF8EF\uF8A3\uF8A4ss")
          << what;
    }
  }
  // A reference names a character that XML allows, or the document is refused where it stands.
  const std::size_t sent = Work.GetMessages().size();
  for (const std::string reference : {"&#xD800;", "&#x1;", "&#xFFFE;", "&#0;"}) {
    const Rule rule{"reference", "edit tape", Tape, {}, {}, Parameter{"label", "p" + reference}};
    EXPECT_THAT(Run(rule, Way::Xml),
                FailedWith(0x1510045, "Failed to parse the XML file. Line: 1; Column: 68."))
        << reference;
  }
  EXPECT_EQ(Work.GetMessages().size(), sent);
}

// A command of more pieces than any takes is refused as soon as the one too many is read, through
// every way in, so that a few MiB of one-letter members or words cost no hundreds of MiB first;
// one piece fewer is taken.
TEST_F(LineRules, ACommandOfMorePiecesThanAnyTakesIsRefusedThroughEveryWayIn) {
  constexpr std::size_t most = 65536;
  const auto commas = [](std::size_t count) { return "--label=" + std::string(count, ','); };
  std::string words = "--label=a";
  for (std::size_t each = 0; each < most; ++each)
    words += " b";
  std::string options;
  std::string children;
  for (int each = 0; each < 1024; ++each) {
    options += " --x" + std::to_string(each) + "=a";
    children += "<x" + std::to_string(each) + " value=\"a\"/>";
  }
  const std::string members = "The value of parameter 'label' holds more than 65536 members.";
  struct Case {
    std::string Line;
    std::optional<Parameter> Xml;
    /// The refusal of each way, in the order of Ways; empty where the way cannot write it.
    std::vector<std::string> Refusals;
  };
  const Case cases[] = {
      {commas(most),
       Parameter{"label", commas(most).substr(8)},
       {members, members, members, members, members}},
      {words,
       {},
       {"The command holds more than 65536 values.",
        "Line 1 of the file holds more than 65536 arguments.",
        "Line 1 of the file holds more than 65536 arguments.",
        "The line holds more than 65536 arguments.", ""}},
      // Tape's own makes one more.
      {options.substr(1), Parameter{"x", "a"},
       std::vector<std::string>(5, "The command holds more than 1024 parameters.")},
  };
  for (const auto& [line, xml, refusals] : cases) {
    const Rule rule{"pieces", "edit tape", Tape, line, line, xml};
    for (const Way way : Ways) {
      const std::string& refusal = refusals[static_cast<std::size_t>(way)];
      if (refusal.empty())
        continue;
      const std::size_t before = Work.GetMessages().size();
      RunResult run;
      if (way == Way::Xml && xml->Name == "x") {
        Folder.Write("command.xml", "<c value=\"edit tape\" version=\"11\"><tape value=\"T1\"/>" +
                                        children + "</c>");
        run = Halvcmd("run from_xml --loc=command.xml");
      } else {
        run = Run(rule, way);
      }
      EXPECT_THAT(run.Err, HasSubstr(refusal))
          << refusal << " (way " << static_cast<int>(way) << ")";
      EXPECT_EQ(Work.GetMessages().size(), before);
    }
  }
  // Fewer than a command takes, with the tape's own, is the label, whole: 65,519 members.
  std::string label = "a";
  for (int each = 0; each < 32759; ++each)
    label += ",,a";
  const Rule fewer{"pieces",           "edit tape",        Tape,
                   "--label=" + label, "--label=" + label, Parameter{"label", label}};
  for (const Way way : Ways) {
    const RunResult run = Run(fewer, way);
    EXPECT_EQ(run.Err, "") << static_cast<int>(way);
    ASSERT_FALSE(Work.GetMessages().empty());
    EXPECT_EQ(Work.GetMessages().back().Argument->Get<std::u16string>("Label"),
              Common::Widen(label));
  }
}

// A value as long as a line may be is the one value through every way in, written as it is or
// around a variable: the texts of the line go into the command rather than being copied, and
// nothing of them is lost or put elsewhere on the way. The system bounds each of the program's
// own arguments at 128 KiB, so that way takes a value of 100 kB.
TEST_F(LineRules, AValueAsLongAsALineMayBeIsTheSameValueThroughEveryWayIn) {
  // The words, the tape and the file's own bytes take the rest of the 4 MiB.
  std::string value;
  for (std::size_t i = 0; value.size() < (std::size_t{4} << 20) - 256; ++i)
    value += static_cast<char>('a' + i % 26);
  struct Case {
    std::string Written;
    std::u16string Label;
  };
  const Case cases[] = {
      {value, Common::Widen(value)},
      {"%LINE_LABEL%" + value.substr(12),
       u"in \"safe --description=x" + Common::Widen(value.substr(12))},
  };
  for (const auto& [written, label] : cases) {
    for (const Way way : Ways) {
      const bool isArgument = way == Way::Arguments;
      if (isArgument && written.find('%') != written.npos)
        continue;
      const std::string text = isArgument ? written.substr(0, 100'000) : written;
      const Rule rule{"long",
                      "edit tape",
                      Tape,
                      "--label=" + text,
                      "--label=" + text,
                      Parameter{"label", text}};
      const std::size_t before = Work.GetMessages().size();
      const RunResult run = Run(rule, way);
      EXPECT_EQ(run.Err, "") << static_cast<int>(way);
      ASSERT_EQ(Work.GetMessages().size(), before + 1) << static_cast<int>(way);
      const std::u16string got = Work.GetMessages().back().Argument->Get<std::u16string>("Label");
      EXPECT_TRUE(got == (isArgument ? label.substr(0, 100'000) : label))
          << static_cast<int>(way) << ": " << got.size() << " units";
    }
  }
}

// The UTF-8 signature that an editor may write at the start of a file says that it is UTF-8, as
// it is read: it is no part of the first line, whose option or command is read as written.
TEST_F(LineRules, AFileThatBeginsWithTheUtf8SignatureIsReadFromAfterIt) {
  Folder.Write("params.txt", "\uFEFF--label=kept\n");
  EXPECT_THAT(Halvcmd("edit tape --tape=T1 -f=params.txt"), Succeeded());
  Folder.Write("batch.txt", "\uFEFFedit tape --tape=T1 --label=again\n");
  EXPECT_THAT(Halvcmd("run batch --loc=batch.txt"), Succeeded());
  const auto messages = Work.GetMessages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].Argument->Get<std::u16string>("Label"), u"kept");
  EXPECT_EQ(messages[1].Argument->Get<std::u16string>("Label"), u"again");
}

TEST_F(LineRules, ALineOfAFileIsRefusedNamingTheFileAndTheLine) {
  const std::string params = "A line of the file of parameters 'params.txt' is refused.";
  const std::string batch = "A line of the batch 'batch.txt' is refused.";
  const std::string edit = "edit tape --tape=T1 ";
  struct Case {
    std::string File;
    std::string Content;
    std::string Refusal;
    const std::string& Named;
  };
  // Lone CRs, empty lines and lines of blanks count, as an editor numbers them. A batch reads
  // every line before it runs one: the good lines in front of the refused one run neither.
  const Case cases[] = {
      {"params.txt", std::string("\uFEFF--label=in\r\n--description=a\0b\n", 33),
       "Line 2 of the file holds a NUL character at character 16.", params},
      {"params.txt", "--label=in\r\r--description=\"x\n\n--progress=on\n",
       "The double quote at character 15 of line 3 of the file is never closed.", params},
      {"batch.txt",
       "\uFEFF" + edit + "--label=in\r\n \t\n" +
           std::string("edit tape --tape=T1 --label=a\0b", 31),
       "Line 3 of the file holds a NUL character at character 30.", batch},
      {"batch.txt", edit + "--label=in\r\r\u00A0\n\n" + edit + "--label=\"x y\n" + edit,
       "The double quote at character 29 of line 5 of the file is never closed.", batch},
  };
  for (const auto& [file, content, refusal, named] : cases) {
    Folder.Write(file, content);
    const RunResult run =
        Halvcmd(file == "batch.txt" ? "run batch --loc=batch.txt" : edit + "-f=params.txt");
    EXPECT_THAT(run, FailedWith(0x1510001, refusal)) << refusal;
    // The file opened: its line is what is refused.
    EXPECT_THAT(run.Err, HasSubstr(named)) << refusal;
    EXPECT_THAT(run.Err, testing::Not(HasSubstr("Failed to open"))) << refusal;
  }
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

}  // namespace
}  // namespace Testing
