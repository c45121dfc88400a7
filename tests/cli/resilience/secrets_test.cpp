// However a password is given, it is in nothing that the program shows, traces or logs.

#include <array>
#include <fstream>
#include <iterator>

#include "base/common/text_conversion.h"
#include "interfaces/dml_view.h"
#include "tests/cli/resilience/stocked_service.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/fake_service/items/standard_items.h"

namespace Testing {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

const std::string Backup = "backup file --include=/etc --arc=docs ";

using Secrets = CliTest;

/// The files that the lines of SweptLines read.
void WriteSweptFiles(const TemporaryFolder& folder) {
  folder.Write("arguments", "--loc=/vault --credentials al hunter2\n--password\n-hunter2");
  folder.Write("values", "--include /etc\n/x--pasword=hunter2\n");
  folder.Write(
      "batch",
      Backup + "--loc=/vault --password=\"a hunter2\" --log=inner\n" + Backup +
          "--loc=/vault --password=%SECRET% --unknown\n" +
          "backup file --loc=/vault --arc=docs --include /etc /pasword=%SECRET%\n" +
          // A list's member that a variable gives, and one whose quotes are read out.
          "backup file --loc=/vault --arc=docs --exclude_mask=*.tmp,%MEMBER%\n" +
          "backup file --loc=/vault --arc=docs --include=/etc,/srv/new_password\"hunter2\"\n" +
          // A quoted list's member that names a secret, and a quote that ends a secret's name.
          "backup file --include=/etc --loc=/vault --arc=docs --exclude_mask=\"*.tmp,new_password "
          "hunter2\"\n" +
          "list backups --loc=/vault --arc=x--password\"hunter2\"\n" +
          // Quotes inside a dash, which the reader takes out, and after a name that a variable
          // gives; a list's member that ends in a dash and a name, and the word after it.
          "list backups --loc=/vault --arc=x-\"-\"password=hunter2\n" +
          "list backups --loc=/vault --arc=%DASHED%\"hunter2\"\n" +
          "list backups --loc=/vault --arc=%GIVEN%b\n" +
          "backup file --loc=/vault --arc=docs --include=/etc,/srv/x-\"-\"password hunter2\n");
  folder.Write("xml", R"(<c value="backup file" version="11"><include value="/etc"/>
      <loc value="/vault"/><credentials value="al,hunter2"/><arc value="docs"/>
      <password value="hunter2"/><log value="inner"/></c>)");
  folder.Write("misplaced", "--loc=/vault\n--arc=docs--password=hunter2\n");
  folder.Write("misplaced.xml", R"(<c value="list backups" version="11"><loc value="/vault"/>
      <arc value="docs --password=hunter2"/><log value="inner"/></c>)");
}

/// A password given in every way that a line gives one, each as "hunter2".
std::vector<std::string> SweptLines() {
  return {
      Backup + "--loc=/vault --credentials=al,hunter2 --password=hunter2 --encryption=aes256",
      Backup + "--loc=ftp://al:hunter2@nas/vault",
      Backup + "--loc=/vault --password -hunter2",
      Backup + "--loc=/vault --password -hunter2=hunter2 hunter2",
      Backup + "--loc=/vault --credentials=al, -hunter2",
      Backup + "--loc=/vault --password=hunter2,encrypted",
      Backup + "--loc=/vault --split=ftp://al:hunter2@nas",
      Backup + "-f=arguments",
      Backup + "-f=ftp://al:hunter2@nas/arguments",
      Recover + "--target=smb://al:hunter2@nas/out --credentials=al,hunter2",
      Recover + "--target=smb://al:hunter2@nas/out --credentials=al,hunter2 --service=hms",
      "create vault --name=v --path=ftp://al:hunter2@nas --password=hunter2",
      "list archives --loc=ftp://al:hunter2@nas/vault",
      "list vaults --host=ftp://al:hunter2@nas --credentials=al,hunter2",
      // Hosts with their logons, and a password whose option is mistyped.
      "list vaults --host=al:hunter2@127.0.0.1:1",
      "list vaults --host=al@corp:hunter2@127.0.0.1:1",
      "list vaults --host=j+doe:hunter2@127.0.0.1:1",
      "list vaults --host=CORP/al:hunter2@127.0.0.1:1",
      "list vaults --host=al:/hunter2@127.0.0.1:1",
      "list vaults --output=raw '--host=al:a hunter2@127.0.0.1:1'",
      "add machine --service=hms --machine_address=admin:hunter2@127.0.0.1:1 --credentials=al,x",
      Backup + "--loc=/vault --pasword=hunter2",
      "list vaults --pasword hunter2",
      // A further value that could be a password under a name written wrong is sent as given,
      // and traced as the log shows it.
      "backup file --loc=/vault --arc=docs --include=/etc /x--pasword=hunter2",
      "backup file --loc=/vault --arc=docs --include /etc pasword=hunter2",
      "backup file --loc=/vault --arc=docs --include /etc \"/a=password=hunter2\"",
      "backup file --loc=/vault --arc=docs --include=/etc /x--pasword /hunter2",
      // Or refused as a value of that option, as a path that is not absolute.
      "backup file --loc=/vault --arc=docs --include /etc /x--pasword hunter2",
      "backup file --loc=/vault --arc=docs --include /etc /x--pasword /srv,hunter2",
      "backup file --loc=/vault --arc=docs --include /etc /x--pasword:hunter2",
      "backup file --loc=/vault --arc=docs -f=values",
      "run batch --loc=batch",
      "run from_xml --loc=xml",
      // A value that holds an option written wrong, as no archive's name.
      "list backups --loc=/vault --arc=docs--password=hunter2",
      "list backups --loc=/vault '--arc=docs --password=hunter2'",
      "list backups --loc=/vault --arc=docs\u200F--password:hunter2",
      "list backups --loc=/vault --arc=docs--password hunter2",
      // Whatever mark ends the name, and a dash with what shows nothing between its hyphens.
      "list backups --loc=/vault --arc=docs--password.hunter2",
      "list backups --loc=/vault --arc=docs--password_hunter2",
      "list archives --loc=/srv/--new_password\uFF3Fhunter2",
      "list archives --loc=/srv/--password\u02BChunter2",
      "list archives --loc=/srv/x--password\u0301hunter2.txt",
      "list backups --loc=/vault --arc=docs--password\u3164hunter2",
      "list backups --loc=/vault --arc=docs-\u200B-password=hunter2",
      "list backups --loc=/vault --arc=docs-\u00AD-password/hunter2",
      // A list's member that names a secret, followed by a separator or a combining mark.
      "backup file --loc=/vault --arc=docs --include=/etc,/srv/new_password\\hunter2",
      "backup file --loc=/vault --arc=docs --exclude_names=a,new_password\u0301hunter2",
      // A name with a digit, and one at a member's end that awaits the password in the next word.
      "backup file --loc=/vault --arc=docs --include=/etc,password2=hunter2,/tmp",
      "backup file --loc=/vault --arc=docs --include=/etc,/srv/password1=hunter2",
      "backup file --loc=/vault --arc=docs --include=/etc,/srv/x--password,/tmp hunter2",
      "backup file --loc=/vault --arc=docs --include=/etc,/srv/x--password hunter2",
      "list backups -f=misplaced",
      "run from_xml --loc=misplaced.xml",
  };
}

/// The paths of SweptLines' backups, which a service is to find.
void AddSweptFiles(Fake::ItemTree& tree) {
  for (const std::u16string_view path :
       {u"/x--pasword=hunter2", u"pasword=hunter2", u"/a=password=hunter2", u"/pasword=hunter2",
        u"/x--pasword", u"/hunter2", u"/x--pasword:hunter2"})
    Fake::AddFile(tree, path);
}

TEST_F(Secrets, AreNeitherShownNorTracedNorLogged) {
  WriteSweptFiles(Folder);
  StockedService stocked(Folder);
  AddSweptFiles(stocked.Tree);
  stocked.FailWork(Common::Error(0x40011, u"Cannot reach 'ftp://al:hunter2@nas/vault'."));
  const Launch traced = stocked.Reach({.Environment = {{"HALVANE_TRACE", "debug"},
                                                       {"SECRET", "hunter2"},
                                                       {"MEMBER", "new_password;hunter2"},
                                                       {"DASHED", "x--password"},
                                                       {"GIVEN", "--password hunter2"}}});

  std::string everything;
  for (std::string line : SweptLines()) {
    Folder.Write("log", "");
    Folder.Write("inner", "");
    const auto run = Halvcmd(line.insert(line.find(" -"), " --log=log"), traced);
    const std::string told = run.Out + run.Err + Folder.Read("log") + Folder.Read("inner");
    EXPECT_THAT(told, Not(HasSubstr("hunter"))) << line;
    everything += told;
  }
  // The traces and the logs were there to be searched.
  EXPECT_THAT(everything, HasSubstr("ProtectionPlanData"));
  EXPECT_THAT(everything, HasSubstr("ftp://al:*@nas/vault"));
  EXPECT_THAT(everything, HasSubstr("<status>failed"));
}

/// Whether the text holds the password "hunter2", or "hünter" of an address, in any spelling in
/// which a service may give it back.
bool HoldsHunter(std::string told) {
  std::ranges::transform(told, told.begin(), [](char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
  });
  return std::ranges::any_of(
      std::initializer_list<std::string_view>{"hunter", "%68%75%6e%74%65%72", "h\u00FCnter",
                                              "h\u00DCnter", "hu\u0308nter", "h%c3%bcnter",
                                              "h%c3%9cnter"},
      [&](std::string_view spelling) { return told.find(spelling) != told.npos; });
}

// A service that gives back each text of a request that carries a secret, in every spelling in
// which a service may read it (in another case or normal form, percent-encoded or decoded, with
// '\\' for '/', as a path is read, an address's password as read from it): the password shows in
// no channel, through every way in.
TEST_F(Secrets, AreKeptBackOfAServiceThatEchoesThemInEverySpelling) {
  WriteSweptFiles(Folder);
  StockedService stocked(Folder);
  AddSweptFiles(stocked.Tree);
  stocked.Service.EchoSecrets();
  const Launch traced = stocked.Reach({.Environment = {{"HALVANE_TRACE", "debug"},
                                                       {"SECRET", "hunter2"},
                                                       {"MEMBER", "new_password;hunter2"},
                                                       {"DASHED", "x--password"},
                                                       {"GIVEN", "--password hunter2"}}});
  std::vector<std::string> lines = SweptLines();
  // Passwords of addresses that a '/' or an accent in them makes the line write percent-encoded.
  lines.push_back(Backup + "--loc=ftp://al:H%C3%BCnter%2F2@nas/vault");
  lines.push_back("list archives --loc=ftp://al:Hunter%2F2%2B7@nas/vault");
  lines.push_back("list archives --loc=/vault --credentials=al,h\u00FCnter2");
  // A path that keeps back what follows a secret's name, which a service may give back with '\\'.
  lines.push_back("backup file --loc=/vault --arc=docs --include /etc /x--pasword=hunter2/sub");
  Fake::AddFile(stocked.Tree, u"/x--pasword=hunter2/sub");

  std::string everything;
  for (std::string line : lines) {
    Folder.Write("log", "");
    Folder.Write("inner", "");
    const auto run = Halvcmd(line.insert(line.find(" -"), " --log=log"), traced);
    const std::string told = run.Out + run.Err + Folder.Read("log") + Folder.Read("inner");
    EXPECT_FALSE(HoldsHunter(told)) << line << "\n" << told;
    everything += told;
  }
  // A password that begins with '=' shows no '=' of it, on the line nor where it is echoed.
  Folder.Write("log", "");
  const auto leading =
      Halvcmd("list backups --loc=/vault --arc=docs --password==hunter2 --log=log", traced);
  EXPECT_THAT(leading.Err + Folder.Read("log"),
              AllOf(HasSubstr("--password=*"), Not(HasSubstr("==*")), Not(HasSubstr("'=*'")),
                    HasSubstr("'*'")));
  // The service echoed them, quoted and as values.
  EXPECT_THAT(everything, HasSubstr("| Spelling"));
  EXPECT_THAT(everything, HasSubstr("pass=* and"));
  EXPECT_THAT(everything, HasSubstr("ftp://al:*@nas/vault"));
}

// A service that answers each call as it would, and writes each secret that a run's calls carried,
// in every spelling in which it may read it, into the free-text fields of what it answers after
// that: the rows of the listings (an archive's or a backup's description), a backup's comment, an
// activity's name and the messages of its progress. The password shows in no channel.
TEST_F(Secrets, AreKeptBackOfAServiceThatEchoesThemInItsRowsAndResults) {
  StockedService stocked(Folder);
  stocked.Service.EchoSecrets(Fake::Echo::InAnswers);
  Folder.Write("batch",
               "list archives --loc=/vault --credentials=al,hunter2 --all\n"
               "list archives --loc=/vault --all\n");
  Folder.Write("arguments", "--loc=/vault\n--credentials=al,hunter2\n");
  Folder.Write("xml", R"(<c value="list backups" version="11"><loc value="/vault"/>
      <credentials value="al,hunter2"/><arc value="docs"/></c>)");
  const Launch traced = stocked.Reach({.Environment = {{"HALVANE_TRACE", "debug"}}});
  const std::string lines[] = {
      "list archives --loc=/vault --credentials=al,hunter2 --all",
      "list archives --loc=/vault --credentials=al,h\u00FCnter/2 --all --output=raw",
      "list backups --loc=/vault --credentials=al,hunter2 --arc=docs",
      "list backups --loc=/vault --credentials=al,hunter2 --arc=docs --output=raw",
      "list activities --host=localhost --credentials=al,hunter2",
      "list vaults --host=localhost --credentials=al,hunter2",
      "backup file --include=/etc --loc=/vault --credentials=al,hunter2 --arc=docs --progress",
      "backup file --include=/etc --loc=/vault --arc=docs --password=hunter2 --progress",
      // A copy's request carries the description that the service gave the archive.
      "export archive --loc=/vault --credentials=al,hunter2 --arc=docs --target=/out "
      "--target_arc=cp",
      "run batch --loc=batch",
      "list archives --all -f=arguments",
      "run from_xml --loc=xml",
  };
  std::string everything;
  for (std::string line : lines) {
    Folder.Write("log", "");
    const auto run = Halvcmd(line.insert(line.find(" -"), " --log=log"), traced);
    const std::string told = run.Out + run.Err + Folder.Read("log");
    EXPECT_FALSE(HoldsHunter(told)) << line << "\n" << told;
    everything += told;
  }
  Folder.Write("log", "");
  const auto console =
      Halvcmd("console --log=log",
              stocked.Reach(
                  {.Input = "list backups --loc=/vault --credentials=al,hunter2 --arc=docs\nexit\n",
                   .Environment = traced.Environment}));
  EXPECT_FALSE(HoldsHunter(console.Out + console.Err + Folder.Read("log"))) << console.Out;
  EXPECT_THAT(console.Out, HasSubstr("First '*' (*)"));
  // The service echoed them in each kind of free text, quoted as a service's text may quote them.
  for (const char* echoed : {"Documents '*' (*)", "First '*' (*)", "Cleaning up '",
                             "comment: Made '*' (*)", "Copying '*' (*)"})
    EXPECT_THAT(everything, HasSubstr(echoed));
}

// What a short password keeps back is kept back where it stands as a word, never out of a longer
// word of the line or of a request: the trace reads the line that ran.
TEST_F(Secrets, OfAShortPasswordAreKeptBackOfTheTraceOnlyAsWords) {
  const std::pair<std::string, std::string> lines[] = {
      {"list backups --loc=/srv/backups --arc=x--password=ack",
       "list backups --loc=/srv/backups --arc=x--password=*"},
      {"list backups --loc=/srv/backups --arc=x--password=ACK", "--loc=/srv/backups"},
      {"list archives --loc=/srv/backups --credentials al", "list archives --loc=/srv/backups"},
      {"recover file --loc=/srv/backups --arc=docs --file=/donn\u00E9es/a,/b",
       "recover file --loc=/srv/backups"},
  };
  const Launch traced{.Environment = {{"HALVANE_TRACE", "debug"}}};
  for (const auto& [line, shown] : lines) {
    const RunResult run = Halvcmd(line, traced);
    EXPECT_THAT(run.Err, HasSubstr(shown)) << line;
    EXPECT_THAT(run.Err, HasSubstr("/srv/backups")) << line;
    for (const char* cut : {"b*", "credenti*", "/srv*"})
      EXPECT_THAT(run.Err, Not(HasSubstr(cut))) << line;
  }
}

// The trace of a request writes each value that it carries as the line shows that value, and
// searches none for what the line keeps back: the word that "x--password=vault" keeps back shows
// where the request carries it as its own value, the vault's path and a member of a list; and of a
// list, the members after one that names a secret's option show as '*', as the line shows them.
TEST_F(Secrets, OfARequestAreTracedByTheRulesOfTheLineNotBySearchingIt) {
  StockedService stocked(Folder);
  for (const std::u16string_view path : {u"/new_password", u"/Qz8pw7Kv"})
    Fake::AddFile(stocked.Tree, path);
  const Launch traced = stocked.Reach({.Environment = {{"HALVANE_TRACE", "debug"}}});
  const std::pair<std::string, std::vector<std::string>> lines[] = {
      {"list backups --loc=/vault --arc=x--password=vault",
       {"LocationUri (Common::String) = /vault\n",
        "ArchiveName (Common::String) = x--password=*\n"}},
      {"backup file --include /etc /new_password /Qz8pw7Kv --loc=/vault --arc=x--password=vault "
       "--use_registry_defaults --exclude_mask=*.tmp,vault,new_password,Qz8pw7Kv",
       {"LocationUri (Common::String) = /vault\n", "ArchiveName (Common::String) = x--password=*\n",
        "0 (Common::String) = *.tmp\n", "1 (Common::String) = vault\n",
        "2 (Common::String) = new_password\n", "3 (Common::String) = *\n",
        "LocalID (Common::String) = /etc\n", "LocalID (Common::String) = /new_password\n",
        "LocalID (Common::String) = *\n"}},
  };
  for (const auto& [line, shown] : lines) {
    const RunResult run = Halvcmd(line, traced);
    for (const std::string& value : shown)
      EXPECT_THAT(run.Err, HasSubstr(value)) << line;
    for (const char* cut : {"Qz8pw7Kv", "= /*\n", "x--password=vault"})
      EXPECT_THAT(run.Err, Not(HasSubstr(cut))) << line;
  }
}

// A password whose option is hidden behind a character that shows nothing or a dash of another
// kind, as a document or a pasted line brings it, or written behind dashes inside a word, is
// refused as a word that nobody can place, through every way in: the refusal names it by what
// leads it and its name, each character that shows nothing by its code point, and not by its
// value; one written as a name and a value of its own is a value of the option before it, which
// refuses it. Neither the trace nor the log holds the password.
TEST_F(Secrets, OfAnOptionThatNoReaderCanPlaceAreNeitherShownNorTracedNorLogged) {
  struct Disguise {
    std::string Written;
    std::string Shown;
    /// Whether a name that is no secret's is tried behind it too.
    bool HidesAnyName;
    /// The refusal where it is not the word's, as Shown and its name show it.
    std::string Refusal = {};
  };
  const std::string twoValues = "Parameter 'arc' takes one value, and is given more than one.";
  const Disguise disguises[] = {
      {"\uFEFF--", "<U+FEFF>--", true},
      {"\u200B--", "<U+200B>--", true},
      {"\u2014", "\u2014", true},
      {"\u2013", "\u2013", true},
      {"\u00A0--", "<U+00A0>--", true},
      {"\u2212", "\u2212", true},
      {"\u00AD--", "<U+00AD>--", true},
      {"\u3000\u2010", "<U+3000>\u2010", true},
      {"\u200E--", "<U+200E>--", true},
      {"\u200F--", "<U+200F>--", true},
      {"\u202E--", "<U+202E>--", true},
      {"\u061C--", "<U+061C>--", true},
      {"\u180E--", "<U+180E>--", true},
      {"\uFE0F--", "<U+FE0F>--", true},
      {"\u034F", "<U+034F>", true},
      {"\u0301-", "<U+0301>-", true},
      {"\u3164--", "<U+3164>--", true},
      {"\u2800--", "<U+2800>--", true},
      {"\U000E0020\u2060", "<U+E0020><U+2060>", true},
      {"\u00A8--", "\u00A8--", false},
      {"x--", "x--", false, "Parameter 'x*' is not recognized."},
      {"\uFF0D", "\uFF0D", true},
      // Bytes that are no UTF-8, and a sequence cut short.
      {"\xC0\xAD\xC0\xAD", "<0xC0><0xAD><0xC0><0xAD>", true},
      {"\xE2\x80", "<0xE2><0x80>", true},
      {"\u30FC", "\u30FC", false, twoValues},
      {"x", "x", false, twoValues},
      {"\u00A8", "\u00A8", false, twoValues},
  };
  const Launch traced{.Environment = {{"HALVANE_TRACE", "debug"}}};
  const std::string command = "list backups --loc=/vault --arc=system ";
  const auto runEachWay = [&](const std::string& word) {
    Folder.Write("arguments", "--loc=/vault\n--arc=system\n" + word + "\n");
    Folder.Write("batch", command + word + "\n");
    Folder.Write("xml", "<c version='11' value='list backups " + word + "'/>");
    return std::array{
        Halvcmd("list backups --log=log --loc=/vault --arc=system " + word, traced),
        Halvcmd("list backups --log=log -f=arguments", traced),
        Halvcmd("run batch --log=log --loc=batch", traced),
        Halvcmd("console --log=log",
                {.Input = command + word + "\nexit\n", .Environment = traced.Environment}),
        Halvcmd("run from_xml --log=log --loc=xml", traced),
    };
  };
  for (const auto& [disguise, shownDisguise, hidesAnyName, refusal] : disguises) {
    // Given its value after a '=', or as the next word, where the value looks like no option.
    std::vector<std::string> words = {disguise + "password=hunter2", disguise + "Password hunter2"};
    if (hidesAnyName)
      words.push_back(disguise + "pasword hunter2");
    for (const std::string& word : words) {
      const auto runs = runEachWay(word);
      const std::string name =
          word.substr(disguise.size(), word.find_first_of("= ") - disguise.size());
      const std::string shown = shownDisguise + name + (word.find('=') != word.npos ? "=*" : "");
      const std::string standing = "Parameter '" + shown + "' is not recognized.";
      const std::string refused = refusal.empty() ? standing : refusal;
      // In the XML's command a word of letters alone is one of the command's words, a document
      // that is no UTF-8 is refused whole, and a word follows no option there.
      const bool isCommandWord = word == "xPassword hunter2";
      const std::string refusedXml = !Common::IsUtf8(word)  ? "Failed to parse the XML file."
                                     : isCommandWord        ? "Command is not found."
                                     : refusal == twoValues ? standing
                                                            : "";
      for (const RunResult& run : runs) {
        EXPECT_THAT(run.Err,
                    HasSubstr(&run == &runs[4] && !refusedXml.empty() ? refusedXml : refused))
            << word;
        const std::string told = run.Out + run.Err + Folder.Read("log");
        EXPECT_THAT(told, Not(HasSubstr("hunter"))) << word << told;
        Folder.Write("log", "");
      }
    }
  }
  // A name that is no secret's behind what no reader can tell from a value's own text: the word is
  // read as the value of the option before it, which the trace and the console's history show as
  // the log does, without what follows its first '=' or the name of an option written inside it,
  // there or as the next word.
  for (const std::string word :
       {"x--pasword=hunter2", "pasword=hunter2", "a=password=hunter2", "x\u200F--pasword=hunter2",
        "x--pasword:hunter2", "x--pasword hunter2", "/pasword:hunter2", "x\u2014pasword:hunter2",
        // A value that is refused where it stands, as it looks like an option written behind a
        // character that shows nothing, is shown as '*' where it may be a secret.
        "x--pasword \u200Fhunter2", "--pasword \u200Fhunter2"}) {
    for (const RunResult& run : runEachWay(word)) {
      const std::string told = run.Out + run.Err + Folder.Read("log");
      EXPECT_THAT(told, Not(HasSubstr("hunter"))) << word << told;
      Folder.Write("log", "");
    }
  }
  EXPECT_TRUE(Service.GetHellos().empty());
  // Nor is a word written as an option of a name that the command does not take, where a
  // password is still awaited: it is more likely that password than an option, and the reader
  // takes it as the password that it shows it as.
  for (const std::string word : {"--password --hunter2", "--credentials al --hunter2",
                                 "--password= --hunter2=x", "--pasword --hunter2"}) {
    for (const RunResult& run : runEachWay(word)) {
      const std::string told = run.Out + run.Err + Folder.Read("log");
      EXPECT_THAT(told, Not(HasSubstr("hunter"))) << word << told;
      EXPECT_THAT(told, Not(HasSubstr("is empty"))) << word << told;
      Folder.Write("log", "");
    }
  }
}

// A word that follows a file of parameters is refused before the command reads its options,
// through every way in: it shows a value only where some command knows the option's name, and the
// refusal, the trace and the log show nothing more.
TEST_F(Secrets, OfAWordAfterAFileOfParametersAreShownOnlyUnderAKnownName) {
  const std::pair<std::string, std::string> words[] = {
      {"--pasword=hunter2", "--pasword=*"},
      {"--Pasword:hunter2", "--Pasword*"},
      {"\u2014password=hunter2", "\u2014password=*"},
      {"--loc=/vault", "--loc=/vault"},
      {"--LOC=/vault", "--LOC=/vault"},
      // A further word after a value, which the reader cannot tell the option takes.
      {"keep", "*"},
  };
  const Launch traced{.Environment = {{"HALVANE_TRACE", "debug"}}};
  for (const auto& [word, shown] : words) {
    const std::string line = "list vaults --loc=/vault -f=absent " + word;
    Folder.Write("arguments", "--loc=/vault\n-f=absent " + word + "\n");
    Folder.Write("batch", line + "\n");
    const std::pair<std::string, Launch> runs[] = {
        {"list vaults --log=log -f=absent " + word, traced},
        {"list vaults --log=log -f=arguments", traced},
        {"run batch --log=log --loc=batch", traced},
        {"console --log=log", {.Input = line + "\nexit\n", .Environment = traced.Environment}},
    };
    const std::string refusal = "Argument \"" + shown + "\" follows parameter '-f=absent'";
    for (const auto& [command, launch] : runs) {
      Folder.Write("log", "");
      const RunResult run = Halvcmd(command, launch);
      EXPECT_THAT(run.Err, HasSubstr(refusal + ", whose file holds the last parameters.")) << word;
      const std::string logged = Folder.Read("log");
      // A line that is refused is logged by the batch or the console that runs it.
      if (!command.starts_with("list")) {
        EXPECT_THAT(logged, HasSubstr(refusal)) << word;
      }
      EXPECT_THAT(run.Out + run.Err + logged, Not(HasSubstr("hunter"))) << word;
    }
  }
  EXPECT_TRUE(Service.GetHellos().empty());
}

// An error that a service sends may quote a password of the line where no mask can tell where it
// ends, as a blank in it ends an address that prose quotes. Every error keeps back the line's
// own secrets wherever it quotes them, by whatever mark; the rows of a listing, which are data, do
// not.
TEST_F(Secrets, OfTheLineAreKeptBackInEveryErrorThatQuotesThem) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"list archives '--loc=ftp://al:hun ter2@nas/x'",
       u"There is no vault ftp://al:hun ter2@nas/x."},
      {"list archives '--loc=smb://al:hunter2 @nas/x'", u"No share smb://al:hunter2 @nas/x here."},
      {"list archives --loc=/vault '--credentials=al,hun ter2'",
       u"The password 'hun ter2' is wrong."},
      {"list archives --loc=/vault --credentials al 'hun ter2'", u"No logon 'al:hun ter2'."},
      {"list backups --loc=/vault --arc=docs '--password=hun ter2'",
       u"The password 'hun ter2' is wrong."},
      // Set off by any mark at all.
      {"list backups --loc=/vault --arc=docs '--password=hun ter2'",
       u"Wrong password \u2039hun ter2\u203A, (hun ter2), \u300Chun ter2\u300D."},
  };
  Fake::ItemTree tree{Model};
  Fake::Archives archives{Service, tree};
  AddVault(tree, u"/vault");
  archives.Add(u"/vault", {.Settings = {.Name = u"hunter2"}});
  // A listing shows an archive whose name is spelt as a password of the line as it is.
  EXPECT_THAT(Halvcmd("list archives --loc=/vault --credentials=al,hunter2 --output=raw").Out,
              testing::StartsWith("hunter2\t"));

  const Launch traced{.Environment = {{"HALVANE_TRACE", "debug"}}};
  for (const auto& [line, answer] : cases) {
    Service.Fail(Dml::ViewManagement::ViewManager::OpenStaticView, Common::Error(0x40011, answer));
    std::string typed = line;
    std::ranges::replace(typed, '\'', '"');
    Folder.Write("batch", typed + "\n");
    const std::size_t options = typed.find(' ', typed.find(' ') + 1);
    Folder.Write("arguments", typed.substr(options + 1) + "\n");
    const std::pair<std::string, Launch> runs[] = {
        {line + " --log=log", traced},
        {typed.substr(0, options) + " --log=log -f=arguments", traced},
        {"run batch --log=log --loc=batch", traced},
        {"console --log=log", {.Input = typed + "\nexit\n", .Environment = traced.Environment}},
    };
    for (const auto& [command, launch] : runs) {
      Folder.Write("log", "");
      const RunResult run = Halvcmd(command, launch);
      EXPECT_THAT(run.Err, HasSubstr("error 0x40011")) << command << line;
      EXPECT_THAT(run.Out + run.Err + Folder.Read("log"), Not(HasSubstr("hun"))) << command << line;
    }
  }
}

// Each as one '*', whatever its length; so is what follows a dash and a '=' of any width inside a
// value, whatever the letters between them and whatever the dash's kind or width.
TEST_F(Secrets, AreOverwrittenInTheProcessListWhileTheCommandRuns) {
  const std::pair<std::string, std::string> comments[] = {
      {"ftp://al:hunter2@nas", "ftp://al:*@nas"},
      {"x--new_password=hunter2", "x--new_password=*"},
      {"x--p\u0430ss\u200Bword\uFF1Dhunter2", "x--p\u0430ss\u200Bword\uFF1D*"},
      {"x\u2014password=hunter2", "x\u2014password=*"},
      {"\uFF0D\uFF0Dnew_password\uFF1Ahunter2", "\uFF0D\uFF0Dnew_password\uFF1A*"},
      {"x\u2212pw:hunter2", "x\u2212pw:*"},
  };
  StockedService stocked(Folder);
  std::size_t runs = 0;
  for (const auto& [comment, shownComment] : comments) {
    stocked.Service.Hold(Tol::MessageProcessor::Process);
    Process process = Start(
        "backup file --include=/etc --loc=/vault --credentials=al,hunter2 "
        "--arc=docs --password hunter2 --backup_comment=" +
            comment,
        stocked.Reach());
    stocked.Service.AwaitCalls(Tol::MessageProcessor::Process, ++runs);

    std::ifstream list("/proc/" + std::to_string(process.GetId()) + "/cmdline");
    std::string shown(std::istreambuf_iterator<char>(list), {});
    stocked.Service.Release(Tol::MessageProcessor::Process);
    std::ranges::replace(shown, '\0', ' ');
    EXPECT_THAT(shown, testing::EndsWith(" backup file --include=/etc --loc=/vault "
                                         "--credentials=* --arc=docs --password * "
                                         "--backup_comment=" +
                                         shownComment + " "));
    EXPECT_THAT(process.Wait(), Succeeded());
  }
}

// A list's further value after one that may name a secret's option, first or further, a member or
// a word of its own, shows as '*' there too.
TEST_F(Secrets, OfAListAreOverwrittenInTheProcessListWhileTheCommandRuns) {
  const std::pair<std::string, std::string> includes[] = {
      {"--include /new_password /hunter2", "--include /new_password *"},
      {"--include=/etc,/NEW-password /hunter2 /x", "--include=/etc,/NEW-password * *"},
      {"--include /etc /new-Password /hunter2 /x", "--include /etc /new-Password * *"},
  };
  StockedService stocked(Folder);
  std::size_t runs = 0;
  for (const auto& [include, shownInclude] : includes) {
    for (const char* path : {"/new_password", "/hunter2", "/x", "/NEW-password", "/new-Password"})
      Fake::AddFile(stocked.Tree, Common::Utf8ToUtf16(path));
    stocked.Service.Hold(Tol::MessageProcessor::Process);
    Process process = Start("backup file " + include + " --loc=/vault --arc=docs", stocked.Reach());
    stocked.Service.AwaitCalls(Tol::MessageProcessor::Process, ++runs);

    std::ifstream list("/proc/" + std::to_string(process.GetId()) + "/cmdline");
    std::string shown(std::istreambuf_iterator<char>(list), {});
    stocked.Service.Release(Tol::MessageProcessor::Process);
    std::ranges::replace(shown, '\0', ' ');
    EXPECT_THAT(shown,
                testing::EndsWith(" backup file " + shownInclude + " --loc=/vault --arc=docs "));
    EXPECT_THAT(process.Wait(), Succeeded());
  }
}

/// What the command takes is known only once the line is parsed: a mistyped name is hidden then.
TEST_F(Secrets, OfAMistypedOptionAreOverwrittenInTheProcessListOnceTheCommandIsKnown) {
  // The console waits at its prompt with the options of its line, which it does not read.
  Process process = Start("console --pasword=hunter2 --pasword hunter2", {.Terminal = true});
  process.AwaitOutput("#");

  std::ifstream list("/proc/" + std::to_string(process.GetId()) + "/cmdline");
  std::string shown(std::istreambuf_iterator<char>(list), {});
  // A Ctrl-D typed while the terminal still reads whole lines, before the console edits its line
  // itself, would be taken by the terminal as the end of a line that nobody reads.
  process.AwaitLineEditing();
  process.Type("\x04");
  std::ranges::replace(shown, '\0', ' ');
  EXPECT_THAT(shown, testing::EndsWith(" console --pasword=* --pasword * "));
  EXPECT_THAT(process.Wait(), Succeeded());
}

// The words after an option's value that the option does not take, and the further values of a
// list after one that names a secret's option, are kept back up to the next option: the log, the
// trace and the process list show them as '*', through every way in, whether the command then
// refuses the line or not.
TEST_F(Secrets, AfterAWordThatNoOptionTakesOrASecretsNameInAListAreKeptBack) {
  const std::pair<std::string, std::string> lines[] = {
      // Further words that an option of one value does not take.
      {"list backups --loc=/vault --arc=docs new\uFF3Fpassword hunter2",
       "list backups --log=log --loc=/vault --arc=docs * *"},
      {"list backups --loc=/vault --arc=docs x+y hunter2 --output=raw",
       "list backups --log=log --loc=/vault --arc=docs * * --output=raw"},
      // Further values of a list after a secret's name, which the list takes.
      {"backup file --loc=/vault --arc=docs --include=/etc new_password hunter2",
       "backup file --log=log --loc=/vault --arc=docs --include=/etc new_password *"},
      {"backup file --loc=/vault --arc=docs --include=/etc /a Credentials al hunter2 --split=1",
       "backup file --log=log --loc=/vault --arc=docs --include=/etc /a Credentials * * --split=1"},
      // After an address whose password shows as '*', in the same value.
      {"backup file --loc=/vault --arc=docs "
       "--include=ftp://u:hunter1@h/a,/srv/new_password,hunter2",
       "backup file --log=log --loc=/vault --arc=docs "
       "--include=ftp://u:*@h/a,/srv/new_password,*"},
      {"backup file --loc=/vault --arc=docs "
       "--include=ftp://u:hunter1@h/a,/srv/new_password:hunter2",
       "backup file --log=log --loc=/vault --arc=docs --include=ftp://u:*@h/a,/srv/new_password:*"},
  };
  StockedService stocked(Folder);
  const Launch traced = stocked.Reach({.Environment = {{"HALVANE_TRACE", "debug"}}});
  for (const auto& [line, shown] : lines) {
    std::string logged = line;
    logged.insert(logged.find(" -"), " --log=log");
    Folder.Write("log", "");
    const RunResult run = Halvcmd(logged, traced);
    EXPECT_THAT(Folder.Read("log"), HasSubstr("<command>" + shown + "</command>")) << line;
    EXPECT_THAT(run.Out + run.Err + Folder.Read("log"), Not(HasSubstr("hunter"))) << line;
    std::string listed;
    RunListed(logged, listed, stocked.Reach());
    EXPECT_THAT(listed, testing::EndsWith(shown + " ")) << line;

    // The same line from a file of parameters, in a batch and at the console.
    const std::size_t options = line.find(" -");
    Folder.Write("arguments", line.substr(options + 1) + "\n");
    Folder.Write("batch", logged + "\n");
    const std::pair<std::string, Launch> ways[] = {
        {line.substr(0, options) + " --log=log -f=arguments", traced},
        {"run batch --loc=batch", traced},
        {"console", {.Input = logged + "\nexit\n", .Environment = traced.Environment}},
    };
    for (const auto& [command, launch] : ways) {
      Folder.Write("log", "");
      const RunResult inner = Halvcmd(command, launch);
      EXPECT_THAT(inner.Out + inner.Err + Folder.Read("log"), Not(HasSubstr("hunter")))
          << command << ": " << line;
    }
  }
}

// A secret's option is shown by its name as typed: where its values are words of their own, each
// is a '*' of its own, and no '*' is stuck to the name, so that the line shown is the line that
// ran.
TEST_F(Secrets, OfAnOptionAreShownAfterItsNameAsTyped) {
  const std::pair<std::string, std::string> lines[] = {
      {"list vaults --credentials al hunter2", "list vaults --log=log --credentials * *"},
      {"list vaults --credentials=al,hunter2", "list vaults --log=log --credentials=*"},
      {"list archives --loc=/vault --password hunter2",
       "list archives --log=log --loc=/vault --password *"},
      // One that the command does not take: its value is kept back all the same.
      {"list vaults --zz_colour hunter2", "list vaults --log=log --zz_colour *"},
  };
  StockedService stocked(Folder);
  const Launch traced = stocked.Reach({.Environment = {{"HALVANE_TRACE", "debug"}}});
  for (const auto& [line, shown] : lines) {
    std::string logged = line;
    logged.insert(logged.find(" -"), " --log=log");
    Folder.Write("log", "");
    const RunResult run = Halvcmd(logged, traced);
    EXPECT_THAT(Folder.Read("log"), HasSubstr("<command>" + shown + "</command>")) << line;
    EXPECT_THAT(run.Err, HasSubstr(shown)) << line;
    EXPECT_THAT(run.Out + run.Err + Folder.Read("log"), Not(HasSubstr("hunter"))) << line;
    std::string listed;
    RunListed(logged, listed, stocked.Reach());
    EXPECT_THAT(listed, testing::EndsWith(shown + " ")) << line;
  }
}

// A value that an error refuses is named by what the log shows of it: what follows a secret's
// option behind a dash of any width, the text that a variable gave, a further value of a list
// after a secret's name, each kept back as the line keeps it back.
TEST_F(Secrets, OfARefusedValueAreKeptBackWhereTheErrorNamesIt) {
  struct Refusal {
    std::string Line;
    std::string Error;
  };
  const Refusal refusals[] = {
      {"list backups --loc=/vault --arc=x\u2014password=hunter2",
       "There is no archive 'x\u2014password=*'"},
      {"list backups --loc=/vault --arc=\uFF0D\uFF0Dnew_password:hunter2",
       "There is no archive '\uFF0D\uFF0Dnew_password:*'"},
      {"list backups --loc=/vault --arc=%ARCHIVE%", "There is no archive 'x --password=*'"},
      {"backup file --include=/etc /home PASSWORD:hunter2 --loc=/vault --arc=docs",
       "The path 'PASSWORD:*' of parameter 'include' is not absolute."},
      {"backup file --include=/etc /new_password hunter2 --loc=/vault --arc=docs",
       "The path '*' of parameter 'include' is not absolute."},
  };
  StockedService stocked(Folder);
  const Launch traced = stocked.Reach(
      {.Environment = {{"HALVANE_TRACE", "debug"}, {"ARCHIVE", "x --password=hunter2"}}});
  for (const auto& [line, error] : refusals) {
    // A variable is read in a batch, not on the command line, which the shell reads.
    const bool variable = line.find('%') != line.npos;
    std::string logged = line;
    logged.insert(logged.find(" -"), " --log=log");
    Folder.Write("batch", logged + "\n");
    Folder.Write("log", "");
    const RunResult run =
        variable ? Halvcmd("run batch --loc=batch", traced) : Halvcmd(logged, traced);
    const std::string told = run.Out + run.Err + Folder.Read("log");
    EXPECT_THAT(run.Err, HasSubstr(error)) << line;
    EXPECT_THAT(told, Not(HasSubstr("hunter"))) << line;
  }
}

// The values that the line keeps back are kept back in the trace of each request that carries
// them too: a further value of a list after a secret's name, and what follows a secret's option
// in a logon's user name.
TEST_F(Secrets, OfTheLineAreKeptBackInTheTraceOfTheRequestsThatCarryThem) {
  const std::string lines[] = {
      "backup file --loc=/vault --arc=docs --include=/etc --exclude_names=a new-password hunter2",
      "export archive --loc=/vault --credentials=--password=hunter2",
      "export archive --loc=/vault --credentials=x\u2014password:hunter2",
  };
  StockedService stocked(Folder);
  const Launch traced = stocked.Reach({.Environment = {{"HALVANE_TRACE", "debug"}}});
  std::string everything;
  for (const std::string& line : lines) {
    const RunResult run = Halvcmd(line, traced);
    EXPECT_THAT(run.Out + run.Err, Not(HasSubstr("hunter"))) << line;
    everything += run.Err;
  }
  // The requests were traced.
  EXPECT_THAT(everything, HasSubstr("ExclusionMasks"));
  EXPECT_THAT(everything, HasSubstr("UserName"));
}

// A word that no option takes, before any option, is refused; the words after it, which may be a
// secret's name and its password, show in no channel, the process list among them.
TEST_F(Secrets, AfterAWordBeforeAnyOptionAreKeptBack) {
  const std::string line = "list backups x+y new_password hunter2 --loc=/vault";
  std::string listed;
  const RunResult run = RunListed(line, listed);
  EXPECT_THAT(run, FailedWith(0x151004E, "Parameter 'x+y' is not recognized."));
  EXPECT_THAT(listed, HasSubstr(" list backups x+y "));
  EXPECT_THAT(listed + run.Out + run.Err, Not(HasSubstr("hunter")));
}

}  // namespace
}  // namespace Testing
