// A value is quoted by what the line shows of it, wherever it is quoted: a refusal, a warning, the
// log, the trace and the console's history all show it so, through every way in, and none of them
// holds the password that the value carries.

#include <array>
#include <tuple>

#include "interfaces/location.h"
#include "tests/cli/resilience/stocked_service.h"

namespace Testing {
namespace {

using testing::HasSubstr;
using testing::Not;

const std::string Password = "Qz8pw7Kv";

enum class Way { Line, File, Batch, Console, Xml };

/// Whether a word of the options is no option of its own.
bool HasFurtherWords(const std::string& options) {
  for (std::size_t blank = options.find(' '); blank != options.npos;
       blank = options.find(' ', blank + 1)) {
    if (options.compare(blank + 1, 2, "--") != 0)
      return true;
  }
  return false;
}

class ShownValues : public CliTest {
protected:
  /// Runs `command` with `options` each way in, traced and logged, with the variable A set to
  /// `variable`, and checks that each run's standard error, and the log of the command itself,
  /// holds `shown`, and that nothing told holds the password.
  void ExpectShown(const std::string& command, const std::string& options, const std::string& shown,
                   const std::string& variable = {}) {
    const Launch traced =
        Stocked.Reach({.Environment = {{"HALVANE_TRACE", "debug"}, {"A", variable}}});
    std::string arguments = options;
    std::ranges::replace(arguments, ' ', '\n');
    Folder.Write("arguments", arguments + "\n");
    Folder.Write("batch", command + " " + options + "\n");
    std::string xml = "<c value='" + command + "' version='11'>";
    for (std::size_t start = 0; start < options.size();) {
      const std::size_t end = std::min(options.find(' ', start), options.size());
      const std::string option = options.substr(start + 2, end - start - 2);
      const std::size_t equals = option.find('=');
      xml += "<" + option.substr(0, equals) + " value='" + option.substr(equals + 1) + "'/>";
      start = end + 1;
    }
    Folder.Write("xml", xml + "</c>");
    const std::pair<Way, std::string> runs[] = {
        {Way::Line, command + " --log=log " + options},
        {Way::File, command + " --log=log -f=arguments"},
        {Way::Batch, "run batch --log=log --loc=batch"},
        {Way::Console, "console --log=log"},
        {Way::Xml, "run from_xml --log=log --loc=xml"},
    };
    for (const auto& [way, line] : runs) {
      // The command line reads no variables, and XML knows no further words.
      if ((way == Way::Line && !variable.empty()) || (way == Way::Xml && HasFurtherWords(options)))
        continue;
      Folder.Write("log", "");
      Launch launch = traced;
      if (way == Way::Console)
        launch.Input = command + " " + options + "\nexit\n";
      const RunResult run = Halvcmd(line, launch);
      const std::string logged = Folder.Read("log");
      EXPECT_THAT(run.Err, HasSubstr(shown)) << line << " " << options;
      // A batch, the console and an XML file log their own line.
      if (way == Way::Line || way == Way::File) {
        EXPECT_THAT(logged, HasSubstr(shown)) << line << " " << options;
      }
      EXPECT_THAT(run.Out + run.Err + logged, Not(HasSubstr(Password))) << line << " " << options;
    }
  }

  StockedService Stocked{Folder};
};

// What follows a dash of any width, and then a name and a '=' or a ':', is kept back of a value:
// a word processor or a chat program turns "--" into one, once or twice, and an input method of
// full width into its own.
TEST_F(ShownValues, KeepBackWhatFollowsANameBehindADashOfAnyWidth) {
  const std::string dashes[] = {"\u2010",       "\u2011",       "\u2012", "\u2013", "\u2014",
                                "\u2015",       "\u2212",       "\uFE58", "\uFE63", "\uFF0D",
                                "\u2014\u2014", "\uFF0D\uFF0D", "--"};
  for (const std::string& dash : dashes) {
    for (const std::string& value :
         {"x" + dash + "password=", dash + "new_password:", "x" + dash + "pw\uFF1D"}) {
      ExpectShown("list backups", "--loc=/vault --arc=" + value + Password,
                  "There is no archive '" + value + "*' in '/vault'.");
    }
  }
  // A hyphen of its own, or a dash that no name and '=' follow, keeps all.
  ExpectShown("list backups", "--loc=/vault --arc=a-password=b",
              "There is no archive 'a-password=b'");
  ExpectShown("list backups", "--loc=/vault --arc=a\u2014b", "There is no archive 'a\u2014b'");
}

// A secret's name behind a dash keeps back the rest of the value, whatever follows the name: a
// blank, as in a command to run or a piece of a line that a variable holds, as much as a '=' or a
// ':'.
TEST_F(ShownValues, KeepBackAllAfterASecretsNameBehindADashWhateverFollowsIt) {
  const std::tuple<std::string, std::string, std::string, std::string> cases[] = {
      {"list backups", "--loc=/vault --arc=%A%", "x --password " + Password,
       "There is no archive 'x --password*' in '/vault'."},
      {"mount", "--loc=/vault --arc=docs --volume=1-1 --mount_point=%A%",
       "rel \u2014new_password\u00A0" + Password,
       "The path 'rel \u2014new_password*' of parameter 'mount_point' is not absolute."},
      {"backup file", "--include=/etc,%A% --loc=/vault --arc=docs",
       "/srv/my --Pass\u200Bword " + Password,
       "Failed to resolve item '/srv/my --Pass\u200Bword*'."},
      // A variable that gives the dash or the name, and the line the password.
      {"list backups", "--loc=/vault --arc=x%A%." + Password, "--password",
       "There is no archive 'x--password*' in '/vault'."},
      {"list backups", "--loc=/vault --arc=x-%A%password/" + Password, "-",
       "There is no archive 'x--password*' in '/vault'."},
      {"backup file", "--include=/etc,%A%," + Password + " --loc=/vault --arc=docs", "new_password",
       "The path 'new_password' of parameter 'include'"},
      {"backup file", "--include=/etc,%A% " + Password + " --loc=/vault --arc=docs", "new_password",
       "The path 'new_password' of parameter 'include'"},
  };
  for (const auto& [command, options, text, shown] : cases)
    ExpectShown(command, options, shown, text);
  // Whatever mark ends the name: it is no part of a name, as a letter or a digit would be.
  for (const std::string mark : {".", "/", "\\", ";", "(", "+", "#", "|", "!", "~", "_", "-",
                                 "\u00B7", "\u3002", "\uFF0E", "\u2014", "\u200B"}) {
    ExpectShown("list backups", "--loc=/vault --arc=x--password" + mark + Password,
                "There is no archive 'x--password*' in '/vault'.");
  }
  ExpectShown("backup file",
              "--include=/etc,/srv/a--new_password.d/" + Password + ",/b --loc=/vault --arc=docs",
              "Failed to resolve item '/srv/a--new_password*");

  // Typed on the line: in its errors, the log, the trace's tree and line, and the process list.
  const std::pair<std::string, std::string> typed[] = {
      {"list backups --loc=/vault '--arc=x --password " + Password + "'",
       "There is no archive 'x --password*' in '/vault'."},
      {"list backups --loc=/vault --arc=x--password/" + Password,
       "There is no archive 'x--password*' in '/vault'."},
      {"backup file --include=/etc --loc=/vault --arc=docs "
       "'--pre_cmd=mysqldump --password " +
           Password + " db'",
       "PreCommand"},
  };
  for (const auto& [line, shown] : typed) {
    Folder.Write("log", "");
    std::string listed;
    const RunResult run = RunListed(line + " --log=log", listed,
                                    Stocked.Reach({.Environment = {{"HALVANE_TRACE", "debug"}}}));
    EXPECT_THAT(run.Err, HasSubstr(shown)) << line;
    EXPECT_THAT(run.Out + run.Err + Folder.Read("log") + listed, Not(HasSubstr(Password))) << line;
    EXPECT_THAT(run.Err + Folder.Read("log"), HasSubstr("--password*")) << line;
  }
}

// Ordinary text of any script names no secret's option: a value, or a member of a list, that
// holds it shows whole in the log and in the error that names it, and so do the members after it.
TEST_F(ShownValues, OfOrdinaryTextShowWholeInAnyScript) {
  const std::string backup = "backup file";
  const std::string vault = " --loc=/vault --arc=docs";
  const std::pair<std::string, std::string> cases[] = {
      {"--include=/donn\u00E9es,/srv/nosuch",
       "Failed to resolve item '/donn\u00E9es, /srv/nosuch'."},
      {"--include=/srv/\u65E5\u672C\u8A9E,relative", "The path 'relative' of parameter 'include'"},
      {"--include=/home/j\u00FCrgen,/srv/nosuch", "'/home/j\u00FCrgen"},
      {"--include=/srv/\u0394\u03BF\u03BA\u03B9\u03BC\u03AE,relative",
       "The path 'relative' of parameter 'include'"},
      {"--include=/mnt/\u00E4,caf\u00E9,th\u00E9", "The path 'caf\u00E9' of parameter 'include'"},
      {"--include=/srv/\u00F1*,\u00F1*", "The path '\u00F1*' of parameter 'include'"},
      {"--include=/srv/a\u00A0b,rel", "The path 'rel' of parameter 'include'"},
      {"--include=/srv/\u043F\u0430\u0440\u043E\u043B\u044C,rel",
       "The path 'rel' of parameter 'include'"},
      {"--include=/srv/\u00E9t\u00E9 /srv/\u00FC rel", "The path 'rel' of parameter 'include'"},
      {"--include=/srv/a--b.c,/srv/x--passwords.d,/srv/j--caf\u00E9;1,rel",
       "The path 'rel' of parameter 'include'"},
  };
  for (const auto& [include, shown] : cases) {
    ExpectShown(backup, include + vault, shown);
    Folder.Write("log", "");
    Halvcmd(backup + " " + include + vault + " --log=log", Stocked.Reach());
    EXPECT_THAT(Folder.Read("log"), HasSubstr(include));
  }
}

// A member of a list that names a secret's option keeps back what follows it, whichever command
// the option is given to; a further word of an option that takes one value is one that it reads.
TEST_F(ShownValues, OfAListAreKeptBackByOneRuleInEveryCommand) {
  const std::pair<std::string, std::string> cases[] = {
      {"backup disk --loc=/vault --arc=docs --disk=1,new_password:" + Password, "new_password:*"},
      {"recover disk --loc=/vault --arc=docs --disk=1,new_password:" + Password, "new_password:*"},
      {"recover disk --loc=/vault --arc=docs --disk=1 --target_disk=2,new_password:" + Password,
       "new_password:*"},
      {"export backup --loc=/vault --arc=docs --target=/x --backup=B1,new_password:" + Password,
       "new_password:*"},
      {"consolidate backup --loc=/vault --arc=docs --backup=B1,new_password:" + Password,
       "new_password:*"},
      {"create tape_pool --name=p1 --rewrites=5,new_password:" + Password, "new_password:*"},
      {"recover mbr --loc=/vault --arc=docs --disk=1,new_password:" + Password, "new_password:*"},
      {"list backups --loc=/vault --arc= " + Password, "--arc= *"},
      {"mount --loc=/vault --arc=docs --volume=1-1,1-2 --mount_point=/mnt/a /mnt/new_password " +
           Password,
       "/mnt/new_password *"},
  };
  for (const auto& [line, shown] : cases) {
    Folder.Write("log", "");
    std::string listed;
    const RunResult run = RunListed(line + " --log=log", listed,
                                    Stocked.Reach({.Environment = {{"HALVANE_TRACE", "debug"}}}));
    const std::string logged = Folder.Read("log");
    EXPECT_THAT(logged, HasSubstr(shown)) << line;
    EXPECT_THAT(run.Out + run.Err + logged + listed, Not(HasSubstr(Password))) << line;
  }
}

// A service tells a vault as it reads it, without the separators at its end or the dot segments
// after it, and the client quotes the vault so answered: what a value keeps back is kept back of
// that too.
TEST_F(ShownValues, KeepBackWhatFollowsANameOfAVaultAsItsLookupAnswersIt) {
  // It reads a run of separators as one, and each dot segment.
  Stocked.Service.Handle(LocationManagement::LocationManager::FindLocation,
                         [](const std::u16string& uri, auto&, bool, auto& found) {
                           std::vector<std::u16string> segments;
                           std::u16string segment;
                           for (std::size_t from = 1; from <= uri.size();) {
                             const std::size_t end = std::min(uri.find(u'/', from), uri.size());
                             segment = uri.substr(from, end - from);
                             if (segment == u".." && !segments.empty())
                               segments.pop_back();
                             else if (!segment.empty() && segment != u"." && segment != u"..")
                               segments.push_back(segment);
                             from = end + 1;
                           }
                           for (const std::u16string& each : segments)
                             found.LocationUri += u"/" + each;
                         });
  for (const char* end : {"/", "//", "/.", "/sub/..", "//sub//", "/./sub/../"}) {
    const std::string vault = "/none/x--password=" + Password;
    ExpectShown("list backups", "--loc=" + vault + end + " --arc=docs",
                "There is no archive 'docs' in '/none/x--password=*");
  }
}

// A backup sends the brackets of a template as '%', and a service tells the archive by the name
// that it made of that: what a value keeps back is kept back of it so too, as the trace of the
// request shows it.
TEST_F(ShownValues, KeepBackWhatFollowsANameOfATemplateAsABackupSendsIt) {
  const RunResult run = Halvcmd(
      "backup file --include=/etc --loc=/vault --arc=t--password=[" + Password + "]y --log=log",
      Stocked.Reach({.Environment = {{"HALVANE_TRACE", "debug"}}}));
  EXPECT_THAT(run.Err, HasSubstr("ArchiveName (Common::String) = t--password=*\n"));
  EXPECT_THAT(run.Out + run.Err + Folder.Read("log"), Not(HasSubstr(Password)));
}

// A variable's text is shown by the same rule wherever it is quoted, though the line shows the
// variable's name.
TEST_F(ShownValues, KeepBackWhatAVariableGivesByTheSameRule) {
  for (const std::string& text : {"x --password=" + Password, "x\u2014password=" + Password}) {
    const std::string shown = text.substr(0, text.find('=') + 1) + "*";
    ExpectShown("list backups", "--loc=/vault --arc=%A%",
                "There is no archive '" + shown + "' in '/vault'.", text);
  }
}

// A variable that gives a list's value names a secret's option in it as a member written on the
// line does: what follows the name's ':' or '=', or else the members after it, is kept back.
TEST_F(ShownValues, KeepBackTheMembersAfterASecretsNameThatAVariableGivesAList) {
  const std::tuple<std::string, std::string, std::string, std::string> cases[] = {
      {"backup file", "--include=%A% --loc=/vault --arc=docs", "/etc,new_password," + Password,
       "Failed to resolve item '/etc,new_password,*'."},
      {"backup file", "--include=%A% --loc=/vault --arc=docs", "/etc,PASSWORD:" + Password,
       "Failed to resolve item '/etc,PASSWORD:*'."},
      {"backup file", "--include=/etc,%A% --loc=/vault --arc=docs", "new\uFF3Fpassword," + Password,
       "new\uFF3Fpassword,*'"},
      {"backup file", "--include=%A% --loc=/vault --arc=docs", "/etc,new_password " + Password,
       "'/etc,new_password *'"},
  };
  for (const auto& [command, options, text, shown] : cases)
    ExpectShown(command, options, shown, text);
  // A member that names no secret's option keeps the members after it.
  ExpectShown("backup file", "--include=%A% --loc=/vault --arc=docs",
              "Failed to resolve item '/etc,/srv/my docs,/new_place'.",
              "/etc,/srv/my docs,/new_place");
}

// A value written as a word of its own shows no more than its first '=', and a text made from it
// quotes that much: an archive's name without its extension, the trace of a vault of no known kind.
TEST_F(ShownValues, WrittenAsAWordOfItsOwnAreQuotedAsTheLineShowsThem) {
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"list backups", "--loc=/vault --arc x=" + Password + ".lmb",
       "There is no archive 'x=*' in '/vault'."},
      {"list content", "--loc=/vault --arc x,y=" + Password + ".LMB",
       "There is no archive 'x,y=*' in '/vault'."},
      {"list backups", "--loc=/vault --arc=notes.lmb", "There is no archive 'notes' in '/vault'."},
      {"backup file", "--include /none=" + Password + " --loc=/vault --arc=docs",
       "Failed to resolve item '/none=*'."},
      {"backup vm", "--vmname web=" + Password + " --loc=/vault --arc=docs",
       "Failed to resolve item 'web=*'."},
      {"list disks", "--vmname web=" + Password,
       "Cannot find the specified virtual machine 'web=*'."},
  };
  for (const auto& [command, options, shown] : cases)
    ExpectShown(command, options, shown);

  const RunResult traced =
      Halvcmd("backup file --include=/etc --loc velt:/vault=" + Password + " --arc=docs",
              Stocked.Reach({.Environment = {{"HALVANE_TRACE", "debug"}}}));
  EXPECT_THAT(traced.Err, HasSubstr("Failed to deduce kind for uri 'velt:/vault=*'"));
  EXPECT_THAT(traced.Out + traced.Err, Not(HasSubstr(Password)));

  // The backups that the service names lie in docs, which is none of the archives backed up to.
  const RunResult backup = Halvcmd(
      "backup file --include=/etc --loc=/vault --arc x=" + Password + ".lmb", Stocked.Reach());
  EXPECT_THAT(backup.Err, HasSubstr("in none of the archives that the command backs up to "
                                    "('x=*' in '/vault')"));
  EXPECT_THAT(backup.Out + backup.Err, Not(HasSubstr(Password)));
}

// A list's value after a word that may name a secret's option, whether that word is its first
// value, a member of it or a further one, shows as '*', and so does what follows a ':' or a '='
// after such a name in a value: the error that refuses the value quotes it so.
TEST_F(ShownValues, OfAListAreQuotedAsTheLineShowsThem) {
  const std::string backup = "backup file";
  const std::string vault = " --loc=/vault --arc=docs";
  const std::pair<std::string, std::string> cases[] = {
      {"--include=/etc /home PASSWORD:" + Password, "The path 'PASSWORD:*' of parameter 'include'"},
      {"--include=/etc /new_password " + Password, "The path '*' of parameter 'include'"},
      {"--include new_password " + Password, "The path 'new_password' of parameter 'include'"},
      {"--include=password " + Password, "The path 'password' of parameter 'include'"},
      {"--include=/etc,NEW_PASSWORD " + Password, "The path 'NEW_PASSWORD' of parameter 'include'"},
      {"--include=/etc,/new-password " + Password, "The path '*' of parameter 'include'"},
      {"--include /etc new\uFF3Fpassword " + Password, "The path 'new\uFF3Fpassword'"},
      {"--include=/etc,new_password;" + Password,
       "The path 'new_password*' of parameter 'include'"},
  };
  for (const auto& [include, shown] : cases)
    ExpectShown(backup, include + vault, shown);
}

}  // namespace
}  // namespace Testing
