#include <filesystem>
#include <set>

#include <gmock/gmock.h>

#include "base/common/shown_text.h"
#include "command_shared/parsers/klt5_command_syntax_addon.h"
#include "data/por/dump.h"
#include "data/strings/obscurer.h"
#include "framework/host_api/command_executor.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/parse_command.h"
#include "framework/utils/secret_arguments.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/trace_utils.h"
#include "tests/support/command_line/given_options.h"
#include "tests/support/errors.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/trace_recorder.h"

namespace CommandLine {
namespace {

using Por::Array;
using Por::Composite;
using testing::HasSubstr;
using Testing::ParseLine;

Por::Unit Option(const char16_t* name, Array values = {}) {
  return Composite{{"Name", name}, {"Values", std::move(values)}};
}

/// What the consumer of an option reads as its list of values out of what was written: the
/// members without the empty ones and a leading '='.
Array ValuesOf(const Por::Unit& option) {
  if (const Por::Unit* values = option.Find("Values"))
    return values->As<Array>();
  const std::u16string form = option.GetOr<std::u16string>("Form");
  Array values;
  for (const Por::Unit& text : option.GetOr<Array>("Written")) {
    const WrittenValue read = ReadWrittenValue(text.As<std::u16string>(),
                                               form == u"Line"       ? ArgumentForm::Line
                                               : form == u"Document" ? ArgumentForm::Document
                                                                     : ArgumentForm::CommandLine);
    for (const std::u16string& member : read.Members) {
      if (const std::u16string_view value = Utils::TrimLeadingAnyOf(member, u"="); !value.empty())
        values.emplace_back(value);
    }
  }
  return values;
}

/// The options of a line, each with its values in place of what the parser keeps for the option's
/// consumer to read them from: what was written, and in which form.
Array OptionsOf(const std::string& line) {
  Array options = ParseLine(line).Get<Array>("Options");
  for (Por::Unit& option : options) {
    Array values = ValuesOf(option);
    for (const char* kept : {"Values", "Written", "Shown", "Form"})
      option.As<Composite>().Remove(kept);
    option.Set("Values", std::move(values));
  }
  return options;
}

/// What the tree holds of a list's texts shown otherwise (ShownAt), of one for each text up to the
/// last that does, nil where a text shows as written.
Array Sparse(const Array& dense) {
  Array sparse;
  for (std::size_t index = 0; index < dense.size(); ++index) {
    if (const auto* text = dense[index].AsIf<std::u16string>())
      ShownAt::Add(sparse, index, *text);
  }
  return sparse;
}

Por::Unit ParseArguments(std::vector<std::u16string> tokens,
                         ArgumentForm form = ArgumentForm::CommandLine) {
  return KLT5CommandSyntax().Parse(tokens, form);
}

TEST(CommandSyntax, BuildsTheCommandTree) {
  const Por::Unit name = Composite{{"Set", u"42BE9E93-01CD-493e-BB5E-B763A24666A0"},
                                   {"Name", Array{u"backup", u"disk_2"}}};
  const auto written = [](Por::Unit option, Array texts) {
    option.Set("Written", std::move(texts));
    return option;
  };
  // What shows of each word, where it differs from what was typed, goes with the tree.
  const auto expected = [&](const char16_t* raw, bool furtherShown) {
    Por::Unit v = written(Composite{{"Alias", u"v"}}, {u"1,2", u"3"});
    Array words{{}, {}, {}, {}, u"*", {}, u"--password=*"};
    if (!furtherShown)
      v.Set("Shown", Sparse(Array{{}, u"*"}));
    else
      words[4] = {};
    Por::Unit password = written(Composite{{"Name", u"password"}}, {u"pw"});
    password.Set("Shown", Sparse(Array{u"*"}));
    // And what its run keeps back in every text that it shows: the further word shown as '*',
    // and the password.
    Por::Unit tree = Composite{{"RawCommand", raw}, {"CommandName", name}};
    if (!furtherShown)
      tree.Set("KeptBackSecrets", Array{u"3"});
    tree.Set("LineSecrets", Array{u"pw"});
    tree.Set("Options", Array{written(Composite{{"Name", u"loc"}}, {u"/Mnt/A"}), v,
                              Composite{{"Name", u"flag"}}, password});
    tree.Set("ShownWords", Sparse(words));
    return tree;
  };
  const std::vector<std::u16string> line = {u"Backup", u"DISK_2",  u"--Loc=/Mnt/A", u"-v=1,2",
                                            u"3",      u"---flag", u"--password=pw"};
  // A further word after a value shows as '*' where the line cannot tell that "v" takes it, and
  // as typed where it can.
  EXPECT_EQ(ParseArguments(line),
            expected(u"Backup DISK_2 --Loc=/Mnt/A -v=1,2 * ---flag --password=*", false));
  std::vector<std::u16string> taken = line;
  EXPECT_EQ(KLT5CommandSyntax().Take(taken, ArgumentForm::CommandLine,
                                     [](const Por::Unit&) {
                                       return LineNames{.TakesFurther = [](std::u16string_view n) {
                                         return n == u"v";
                                       }};
                                     }),
            expected(u"Backup DISK_2 --Loc=/Mnt/A -v=1,2 3 ---flag --password=*", true));
  constexpr std::string_view words[] = {"backup", "disk_2"};
  EXPECT_TRUE(NamesCommand(name, {.Set = ProductCommandSet, .Words = words}));
}

TEST(CommandSyntax, KeepsWhatWasWrittenAndWhereForTheOptionsReader) {
  // What was written is the consumer's to read as a text or a list; as a list of items it drops
  // the empty members and a leading '='.
  const Por::Unit line =
      ParseArguments({u"c", u"--x==a,,\"b,c\"", u"d"}, ArgumentForm::Line).Get<Array>("Options")[0];
  // A further word after a value that no option is known to take shows as '*'.
  EXPECT_EQ(line, (Composite{{"Name", u"x"},
                             {"Form", u"Line"},
                             {"Written", Array{u"=a,,\"b,c\"", u"d"}},
                             {"Shown", Sparse(Array{{}, u"*"})}}));
  EXPECT_EQ(ValuesOf(line), (Array{u"a", u"b,c", u"d"}));
  const Por::Unit document =
      ParseArguments({u"c", u"--x=%V%"}, ArgumentForm::Document).Get<Array>("Options")[0];
  EXPECT_EQ(document.Get<std::u16string>("Form"), u"Document");
  EXPECT_FALSE(ParseArguments({u"c", u"--x=1"}).Get<Array>("Options")[0].Find("Form"));
}

TEST(CommandSyntax, AVariableInACommandsWordsMakesOneWordAtMost) {
  const Testing::ScopedVariable one("ONE", "vaults"), two("TWO", "vaults --loc=/srv");
  const auto name = [](const Por::Unit& command) {
    return GetCommandName(command).Get<Array>("Name");
  };
  EXPECT_EQ(name(ParseArguments({u"list", u"%ONE%", u"--x=%ONE%"}, ArgumentForm::Line)),
            (Array{u"list", u"vaults"}));
  EXPECT_ERROR(0x151004E, ParseArguments({u"list", u"%ONE%"}, ArgumentForm::CommandLine));
  EXPECT_ERROR(0x151004E, ParseArguments({u"list", u"%TWO%"}, ArgumentForm::Document));
}

// As the shell drops them from the program's arguments, a line's quotes group a command's words
// and go, wherever they stand; what a variable holds is text even so.
TEST(CommandSyntax, TheQuotesOfACommandsWordsInALineGroupAndGo) {
  const Testing::ScopedVariable one("ONE", "\"vaults\"");
  const auto name = [](const std::string& line) {
    return GetCommandName(ParseLine(line)).Get<Array>("Name");
  };
  EXPECT_EQ(name("\"list\" tape_\"pools\""), (Array{u"list", u"tape_pools"}));
  EXPECT_EQ(OptionsOf("help \"sysinfo\""), (Array{Option(u"command", {u"sysinfo"})}));
  EXPECT_ERROR(0x151004E, ParseLine("list %ONE%"));
  EXPECT_ERROR(0x1510005, ParseLine("\"list vaults\""));
  EXPECT_ERROR(0x151004E, ParseArguments({u"list", u"\"vaults\""}, ArgumentForm::Document));
}

TEST(CommandSyntax, TheWordsAfterHelpAreItsTopic) {
  for (const char* line : {"", "help", "HELP Backup Disk --full"})
    EXPECT_EQ(GetCommandName(ParseLine(line)), BuildSyntaxUnit(ProductCommandSet, {u"help"}));
  EXPECT_EQ(OptionsOf("help"), Array{});
  EXPECT_EQ(OptionsOf("HELP Backup Disk --full"),
            (Array{Option(u"command", {u"Backup", u"Disk"}), Option(u"full")}));
  // Each word as written, and as the line shows it where that differs, as any option's values:
  // a word after one that no option takes, such as a quoted one, shows as '*'.
  const Por::Unit line = ParseLine("help \"eject\" ta");
  EXPECT_EQ(line.Get<std::u16string>(CommandTree::RawCommand), u"help \"eject\" *");
  EXPECT_EQ(line.Get<Array>("Options"), (Array{Composite{{"Name", u"command"},
                                                         {"Form", u"Line"},
                                                         {"Written", Array{u"\"eject\"", u"ta"}},
                                                         {"Shown", Sparse(Array{{}, u"*"})}}}));
}

TEST(CommandSyntax, SaysWhatIsWrongButNeverAPassword) {
  const std::tuple<const char*, Common::ErrorCode, const char*> cases[] = {
      {"--help", 0x151000E, ""},
      {"/backup", 0x151000E, ""},
      {"backup-disk --x=1", 0x1510005, "Cannot find the command name in arguments."},
      {"cmd9 part_2 x-y", 0x151004E, "Parameter 'x-y' is not recognized."},
      {"c --A-b=1", 0x1510001, R"(Unknown or invalid argument specified: "a*".)"},
      {"c --=1", 0x1510001, R"(Unknown or invalid argument specified: "".)"},
      {"c --", 0x1510001, R"(Unknown or invalid argument specified: "--".)"},
      {"c -f args.txt", 0x1510050,
       "Argument \"args.txt\" follows parameter '-f', whose file holds the last parameters."},
      {"c -f=a.txt --password=pw!", 0x1510050,
       "Argument \"--password=*\" follows parameter '-f=a.txt', whose file holds the last "
       "parameters."},
      {"c -f=", 0x1510043, "Failed to open ''."},
      {"c -f=absent.txt", 0x1510043, "Failed to open 'absent.txt'."},
      {"c -f=absent--password=pw!", 0x1510043, "Failed to open 'absent--password=*'."},
      {"c password=pw", 0x151004E, "Parameter 'password=*' is not recognized."},
      {"c --password:pw", 0x1510001, R"(Unknown or invalid argument specified: "password*".)"},
      // The password that a secret's name awaits, though it begins with a dash.
      {"c --password -pw!", 0, ""},
      // A secret's option written wrong is never taken as a value of the option before it.
      {"c --arc=a \u200F--password=pw!", 0x151004E,
       "Parameter '<U+200F>--password=*' is not recognized."},
      {"c --arc=a \u3164--output=pw!", 0x151004E,
       "Parameter '<U+3164>--output=*' is not recognized."},
      {"c --arc=a x--password=pw!", 0x151004E, "Parameter 'x*' is not recognized."},
      {"c --arc=a \u00A8--Password pw!", 0x151004E,
       "Parameter '\u00A8--Password' is not recognized."},
      {"c --arc=a /password:pw!", 0x151004E, "Parameter '/password*' is not recognized."},
      {"c --arc=a =--password=pw!", 0x151004E, "Parameter '=--password=*' is not recognized."},
      {"c --arc=a =--password pw!", 0x151004E, "Parameter '=--password' is not recognized."},
      {"c --pass\u200Bword=pw!", 0x1510001, R"(Unknown or invalid argument specified: "pass*".)"},
      // A name and a value of its own are a value, as no option is written so: the option that
      // reads it refuses it, and what is shown of it keeps the value back.
      {"c --arc=a xPassword=pw!", 0, ""},
      {"c --xPassword\u00A0pw!", 0x1510001,
       R"(Unknown or invalid argument specified: "xpassword*".)"},
  };
  for (const auto& [line, code, text] : cases) {
    const Common::Error error = Testing::ErrorOf([line = line] { ParseLine(line); });
    EXPECT_EQ(error.GetCode(), code) << line;
    EXPECT_EQ(Common::Utf16ToUtf8(error.GetText()), text) << line;
  }
}

// The passwords that a line gives its options are kept back of every error and notice, as the
// option reads them, where they stand as words: a service may quote one where no mask can tell
// where it ends.
TEST(CommandSyntax, KeepsBackTheLinesOwnSecretsInEveryError) {
  const std::tuple<const char*, const char16_t*, const char16_t*> cases[] = {
      {R"(c "--loc=ftp://al:s3 cr3t@nas/x")", u"No vault ftp://al:s3 cr3t@nas/x.",
       u"No vault ftp://al:*@nas/x."},
      {R"(c "--credentials=al,s3 cr3t" --arc=al)", u"Logon 'al:s3 cr3t'.", u"Logon 'al:*'."},
      // Not one that its option refuses, which nothing carries: "pa,ss" is cut at its comma.
      {R"(c --credentials al "s3 cr3t" --password=pw --new_password=pa,ss)",
       u"No 's3 cr3t', 'pw' or 'pa,ss'.", u"No '*', '*' or 'pa,ss'."},
      {"c --loc=/v --split=ftp://a:p1@h/x,ftp://b:p2@h/y", u"Neither 'p1' nor 'p2'.",
       u"Neither '*' nor '*'."},
      {"c --arc=s3cr3t --loc=/v", u"No archive 's3cr3t'.", u"No archive 's3cr3t'."},
      // A word of the prose is a word.
      {"c --password=wrong", u"The password is wrong.", u"The password is wrong."},
  };
  for (const auto& [line, message, shown] : cases) {
    Por::Unit command = ParseLine(line);
    EXPECT_EQ(TakeShownLine(command).ShowMessage(message), shown) << line;
  }
  // Also as a request carries it obscured, which a service may give back as it was sent.
  const Testing::ScopedVariable key{"HALVANE_OBSCURER_KEY", "0123456789abcDEF"};
  Por::Unit command = ParseLine("c --password=Qz8pw7Kv");
  EXPECT_EQ(
      TakeShownLine(command).ShowMessage(u"Sent '" + Serialization::Obscure(u"Qz8pw7Kv") + u"'."),
      u"Sent '*'.");
}

/// The line taken as the command of its first two words reads it: it takes the options `taken`,
/// and of them `further` take further values.
Por::Unit TakeLine(std::u16string_view line, std::set<std::u16string> taken = {},
                   std::set<std::u16string> further = {}) {
  std::vector<std::u16string> tokens = Utils::SplitArguments(line);
  return KLT5CommandSyntax().Take(tokens, ArgumentForm::Line,
                                  [&](const Por::Unit&) {
                                    return LineNames{
        .IsTaken = taken.empty() ? OptionNameCheck{}
                                 : [=](std::u16string_view name) {
                                     return taken.contains(std::u16string(name));
                                   },
        .CommandWords = 2,
        .TakesFurther = [=](std::u16string_view name) {
          return further.contains(std::u16string(name));
        }};
                                  });
}

// Each word is placed as the parser takes it, once: what shows of the line, of each option's
// texts, of its words one by one and in the trace is written from that placing alone.
TEST(CommandSyntax, ShowsEachWordWhereItPlacedIt) {
  const std::set<std::u16string> taken = {u"include", u"arc", u"loc", u"password"};
  const std::set<std::u16string> further = {u"include"};
  const std::tuple<const char16_t*, const char16_t*, Array> cases[] = {
      // A list's further values show as typed, but those after a name of a secret's option, which
      // may be its first value, a member of it or a further one.
      {u"c d --include=/a /b password pw1 --arc=x", u"c d --include=/a /b password * --arc=x",
       Array{{}, {}, {}, u"*"}},
      {u"c d --include new_password pw1 pw2", u"c d --include new_password * *",
       Array{{}, u"*", u"*"}},
      {u"c d --include=/etc,NEW-password pw1", u"c d --include=/etc,NEW-password *",
       Array{{}, u"*"}},
      {u"c d --include=/etc /home PASSWORD:pw1 /x", u"c d --include=/etc /home PASSWORD:* *",
       Array{{}, {}, u"PASSWORD:*", u"*"}},
      // A word after a value of an option that takes one is no further value of it.
      {u"c d --arc=x pw1 --loc=/v", u"c d --arc=x * --loc=/v", Array{{}, u"*"}},
      // What a value keeps back ends in an empty member, which is traced as nothing.
      {u"c d --arc=h--x=pw1,", u"c d --arc=h--x=*", Array{u"h--x=*"}},
      // A secret's values, and one of an option that the command does not take.
      {u"c d --password -pw1 --pasword=pw2", u"c d --password * --pasword=*", Array{u"*"}},
  };
  for (const auto& [line, shown, firstShown] : cases) {
    const Por::Unit command = TakeLine(line, taken, further);
    EXPECT_EQ(command.Get<std::u16string>(CommandTree::RawCommand), shown);
    const Por::Unit& first = command.Get<Array>(CommandTree::Options).front();
    EXPECT_EQ(first.GetOr<Array>(CommandTree::Shown), Sparse(firstShown))
        << Common::Utf16ToUtf8(line);
    // Word by word, as the process list shows them.
    const std::vector<std::u16string> typed = Utils::SplitArguments(line);
    std::u16string words;
    for (const std::u16string& word : ShowLineWords(typed, command))
      words.append(words.empty() ? u"" : u" ").append(word);
    EXPECT_EQ(words, shown);

    const Testing::TraceRecorder trace;
    TraceCommand(Common::TraceLevel::Information, command);
    EXPECT_THAT(trace.Lines(), testing::Each(testing::Not(HasSubstr("pw1"))));
    EXPECT_THAT(trace.Lines(), testing::Each(testing::Not(HasSubstr("pw2"))));
  }
  // "help" shows the words of its topic, whatever they are.
  EXPECT_EQ(TakeLine(u"help backup file --password=x").Get<std::u16string>(CommandTree::RawCommand),
            u"help backup file --password=*");
}

// Inside a value of a list, a member that may name a secret's option keeps back what follows its
// '=' or ':', or else the members after it and the words after the value: the line, each member
// that a refusal quotes and every message of the run agree on what shows.
TEST(CommandSyntax, KeepsBackTheMembersAfterASecretsNameInsideAListsValue) {
  const std::set<std::u16string> taken = {u"include", u"arc", u"loc"};
  const std::set<std::u16string> further = {u"include"};
  // A line, what shows of it, and what shows of each member of the text that holds the password.
  using Shown = std::tuple<std::u16string_view, std::u16string_view, std::vector<std::u16string>>;
  const Shown cases[] = {
      {u"c d --include=/etc,/new_password,pw1,/x /y --arc=z",
       u"c d --include=/etc,/new_password,* * --arc=z",
       {u"/etc", u"/new_password", u"*", u"*"}},
      {u"c d --include=new_password,pw1,/etc",
       u"c d --include=new_password,*",
       {u"new_password", u"*", u"*"}},
      {u"c d --include=/etc,PASSWORD:pw1,/x",
       u"c d --include=/etc,PASSWORD:*",
       {u"/etc", u"PASSWORD:*", u"*"}},
      {u"c d --include /etc,new\uFF3Fpassword,pw1 /x",
       u"c d --include /etc,new\uFF3Fpassword,* *",
       {u"/etc", u"new\uFF3Fpassword", u"*"}},
      {u"c d --include=/etc,\"new password\",pw1",
       u"c d --include=/etc,\"new password\",*",
       {u"/etc", u"new password", u"*"}},
      // Whatever mark ends the name, a separator too, as the quotes of a member do not; and a
      // member whose quotes the reader takes out of a word.
      {u"c d --include=/etc,new_password;pw1,/x",
       u"c d --include=/etc,new_password*",
       {u"/etc", u"new_password*", u"*"}},
      {u"c d --include=/run/credentials/pw1,/x",
       u"c d --include=/run/credentials*",
       {u"/run/credentials*", u"*"}},
      {u"c d --include=/etc,/srv/new_password\\pw1",
       u"c d --include=/etc,/srv/new_password*",
       {u"/etc", u"/srv/new_password*"}},
      {u"c d --include=/etc,/srv/new_password\"pw1\"",
       u"c d --include=/etc,/srv/new_password\"*",
       {u"/etc", u"/srv/new_password*"}},
      // In a further value, and with a '=' there.
      {u"c d --include=/etc /x,Credentials=al,pw1",
       u"c d --include=/etc /x,Credentials=*",
       {u"/x", u"Credentials=*", u"*"}},
      // A list that names none shows as typed, whatever it holds of a name, and its blanks.
      {u"c d --include=/srv/passwords,/home/new_passwords /x",
       u"c d --include=/srv/passwords,/home/new_passwords /x",
       {u"/srv/passwords", u"/home/new_passwords"}},
      {u"c d --include=\"/srv/my docs\",/etc \"/a b\" /c",
       u"c d --include=\"/srv/my docs\",/etc \"/a b\" /c",
       {u"/srv/my docs", u"/etc"}},
  };
  for (const auto& [line, shown, members] : cases) {
    const std::string typed = Common::Utf16ToUtf8(line);
    Por::Unit command = TakeLine(line, taken, further);
    EXPECT_EQ(command.Get<std::u16string>(CommandTree::RawCommand), shown) << typed;
    std::u16string words;
    for (const std::u16string& word : ShowLineWords(Utils::SplitArguments(line), command))
      words.append(words.empty() ? u"" : u" ").append(word);
    EXPECT_EQ(words, shown);
    // The members of the text that holds the password, or of the first, as a refusal shows each.
    const Por::Unit& include = command.Get<Array>(CommandTree::Options).front();
    const Array& written = include.Get<Array>(CommandTree::Written);
    std::size_t text = 0;
    while (text < written.size() &&
           written[text].As<std::u16string>().find(u"pw1") == std::u16string::npos)
      ++text;
    text = text < written.size() ? text : 0;
    const std::u16string& value = written[text].As<std::u16string>();
    const std::u16string* shownValue = nullptr;
    ShownAt(include.FindProperty(CommandTree::Shown))
        .ForEach([&](std::size_t index, const std::u16string& shownText) {
          if (index == text)
            shownValue = &shownText;
        });
    const std::vector<std::u16string> read = ReadWrittenValue(value, ArgumentForm::Line).Members;
    EXPECT_EQ(ShowMembers(value, shownValue ? *shownValue : value, read, ArgumentForm::Line),
              members)
        << typed;
    // A message that quotes the text, as a service's echo does, quotes none of what is kept back.
    const std::u16string quoted = u"The path '" + value + u"' is not absolute.";
    const std::u16string message = TakeShownLine(command).ShowMessage(quoted);
    if (shown.find(u'*') == shown.npos)
      EXPECT_EQ(message, quoted) << typed;
    else
      EXPECT_EQ(message.find(u"pw1"), std::u16string::npos) << typed;
  }
}

// A further value that holds a secret's letters where no option's name would stand is a value.
TEST(CommandSyntax, TakesAValueThatHoldsASecretsLettersAsAValue) {
  EXPECT_EQ(OptionsOf("c --arc secret_docs --loc=/srv/tokens /srv/credentials /home/incredible"),
            (Array{Option(u"arc", {u"secret_docs"}),
                   Option(u"loc", {u"/srv/tokens", u"/srv/credentials", u"/home/incredible"})}));
}

TEST(CommandSyntax, AnArgumentFileHoldsTheLastParameters) {
  const Testing::TemporaryFolder folder;
  const std::string outer = folder.Write("outer", "--b=2\r\n--f=" + folder / "inner");
  folder.Write("inner", "--c=\"3 4\"\n\n5 -f=" + outer);
  const Array expected{Option(u"a"), Option(u"b", {u"2"}), Option(u"c", {u"3 4", u"5"})};

  for (const std::string option : {"--file_params=", "-f=", "--F="})
    EXPECT_EQ(OptionsOf("c --a " + option + outer), expected) << option;
  // The path of a file is one text, commas and all.
  const std::string comma = folder.Write("a,b.txt", "--d=1");
  EXPECT_EQ(OptionsOf("c -f=" + comma), Array{Option(u"d", {u"1"})});
  EXPECT_ERROR(0x1510043, ParseLine("c -f=" + outer + ",absent"));
  EXPECT_EQ(OptionsOf("c -file_params=absent").size(), 1u);
  EXPECT_ERROR(0x151004E, ParseLine("c --a -f=" + folder.Write("stray", "value")));

  // A file is read once, under whatever name it is given again, through a link too.
  const std::string self = folder.Write("self", "--e=1 -f=" + folder / "./self");
  EXPECT_EQ(OptionsOf("c -f=" + self), Array{Option(u"e", {u"1"})});
  const std::string loop = folder.Write("loop", "--e=2 -f=" + folder / "link");
  std::filesystem::create_symlink(loop, folder / "link");
  EXPECT_EQ(OptionsOf("c -f=" + loop), Array{Option(u"e", {u"2"})});

  // What follows the file, on the line or in a file, would be lost without a word.
  EXPECT_ERROR(0x1510050, ParseLine("c -f=" + outer + " --keep"));
  EXPECT_ERROR(0x1510050, ParseLine("c -f=" + folder.Write("middle", "-f=" + outer + "\n--keep")));
}

// The words of a file of parameters go on from those before its name, of which that name is no
// value: one that a secret's option awaits there is shown as that secret's is.
TEST(CommandSyntax, ShowsNoSecretThatAFileOfParametersGoesOnWith) {
  const Testing::TemporaryFolder folder;
  const std::string plain = folder.Write("plain", "pw!");
  const std::string dashed = folder.Write("dashed", "-pw!");
  const std::string nested = folder.Write("nested", "--loc=/v\n--password\n-f=" + plain);
  const std::pair<std::string, const char*> cases[] = {
      {"c --password -f=" + plain, "Parameter '*' is not recognized."},
      {"c --credentials u -f=" + plain, "Parameter '*' is not recognized."},
      {"c --Password --file_params=" + plain, "Parameter '*' is not recognized."},
      {"c -f=" + nested, "Parameter '*' is not recognized."},
      {"c --password -f=" + dashed, R"(Unknown or invalid argument specified: "*".)"},
      // A word that follows no secret's option is shown as written.
      {"c --loc -f=" + plain, "Parameter 'pw!' is not recognized."},
  };
  for (const auto& [line, text] : cases) {
    const Common::Error error = Testing::ErrorOf([line = line] { ParseLine(line); });
    EXPECT_EQ(Common::Utf16ToUtf8(error.GetText()), text) << line;
  }
}

/// The syntax of another command set, which takes every line.
struct OtherSyntax final : CommandSyntax, Core::AddonImpl {
  OtherSyntax() : AddonImpl("Other", 0) { RegisterInterface<CommandSyntax>(); }
  Por::Unit Parse(std::span<const std::u16string>, ArgumentForm) override { return u"other"; }
  Por::Unit Take(std::vector<std::u16string>&, ArgumentForm, const OptionNamesOf&) override {
    return u"other";
  }
};

/// A command whose help names the options that it takes.
struct HelpedCommand final : CommandExecutor, Core::AddonImpl {
  HelpedCommand() : AddonImpl("Helped", 0) { RegisterInterface<CommandExecutor>(); }
  CommandWords GetWords() const override { return {.Set = ProductCommandSet, .Words = Words}; }
  std::u16string GetDescription() const override { return u"Parameters\n--loc=<path>\n"; }
  bool IsHidden() const override { return false; }
  bool IsHelpCommand() const override { return false; }
  Common::Error Run(ExecutionContext&) override { return {}; }

  static constexpr std::string_view Words[] = {"modify", "hsz"};
};

struct ParseCommandTest : testing::Test, Core::AddonSource {
  std::vector<Core::Addon*> GetAddons() const override { return Addons; }
  Por::Unit Parse(std::u16string_view line) {
    return ParseCommand(Utils::SplitArguments(line), *this);
  }
  Common::ErrorCode CauseOfFailure(std::u16string_view line) {
    const Common::Error error = Testing::ErrorOf([&] { Parse(line); });
    EXPECT_EQ(error.GetCode(), 0x1510001u);
    return error.GetNested().GetCode();
  }

  Core::AddonImpl NoSyntax{"Plain", 0};
  KLT5CommandSyntaxAddon Product;
  std::vector<Core::Addon*> Addons{&NoSyntax, &Product};
};

TEST_F(ParseCommandTest, AsksTheNextSyntaxOnlyAfterARefusal) {
  EXPECT_EQ(CauseOfFailure(u"/list"), 0x151000Du);

  OtherSyntax other;
  Addons.push_back(&other);
  EXPECT_EQ(Parse(u"/list"), Por::Unit(u"other"));
  // Read as that syntax reads it; what is shown of it names no command of these add-ons.
  EXPECT_EQ(GetCommandName(Parse(u"list vaults")), GetCommandName(ParseLine("list vaults")));
  EXPECT_EQ(CauseOfFailure(u"list x-y"), 0x151004Eu);
}

TEST_F(ParseCommandTest, TracesTheCommandWithoutItsPasswords) {
  HelpedCommand command;
  Addons.push_back(&command);
  const Testing::TraceRecorder trace;
  const Por::Unit parsed = Parse(
      u"modify hsz --new_password hunter -credentials=u,,hunter --loc=/srv --pasword==hunter");

  // Nor the value of an option that the command does not take: it may be a mistyped password. Nor
  // the value as it was written, which the tree keeps beside the values where they differ.
  EXPECT_THAT(trace.Lines(), ElementsAre(AllOf(HasSubstr("/srv"), Not(HasSubstr("hunter")))));
  EXPECT_EQ(parsed.Get<std::u16string>(CommandTree::RawCommand),
            u"modify hsz --new_password * -credentials=* --loc=/srv --pasword=*");
}

}  // namespace
}  // namespace CommandLine
