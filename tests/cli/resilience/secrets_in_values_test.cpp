// Every option of every command, given a value that holds a secret's option, shows its password in
// no channel: neither the output, the errors, the log, the trace nor the process list holds it,
// and where an error refuses the value, it quotes what the log shows of it. The value holds the
// option behind a dash of any width (two hyphens, or one or two of the other dashes and minus
// signs), at its start or after a letter; or a variable gives it, in the ways in that read
// variables; or it follows a secret's name in a list, as the list's first value, a further one or
// a member inside one; or it is written as a word of its own, which shows up to its first '='.
// Each line runs once on the command line, where the process list is read, and more are run
// together, traced, as the lines of a batch and at the console, from files of parameters and from
// XML. The commands are split into parts, so that they run side by side.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>

#include "base/common/text_conversion.h"
#include "framework/addons/addon.h"
#include "framework/host_api/command_executor.h"
#include "framework/utils/command_tree.h"
#include "host/runner/addon_collection.h"
#include "tests/cli/resilience/stocked_service.h"
#include "tests/support/fake_service/system/system_reports.h"

extern "C" void LoadAddons(Core::AddonRegistry* registry);

namespace Testing {
namespace {

const std::string Password = "Qz8pw7Kv";

/// A command, and the options that it names in its help or takes beside it.
struct Command {
  std::string Words;
  std::vector<std::string> Options;
  /// Those that take further values, each a word of its own.
  std::set<std::string> Further;
  bool TakesLoc = false;
};

const std::vector<Command>& EveryCommand() {
  static const std::vector<Command> commands = [] {
    Host::AddonCollection addons(Common::TraceLevel::Silent);
    LoadAddons(&addons);
    std::vector<Command> found;
    static const std::regex Named("--([A-Za-z0-9_]+)");
    for (CommandLine::CommandExecutor* executor : addons.GetAll<CommandLine::CommandExecutor>()) {
      const std::string help = Common::Utf16ToUtf8(executor->GetDescription());
      if (help.find_first_not_of(" \n") == std::string::npos)
        continue;  // the console, which reads its lines from its input
      std::u16string words;
      CommandLine::AppendWords(words, executor->GetWords());
      Command command{.Words = Common::Utf16ToUtf8(words)};
      std::set<std::string> names;
      for (auto match = std::sregex_iterator(help.begin(), help.end(), Named);
           match != std::sregex_iterator(); ++match)
        names.insert((*match)[1]);
      std::istringstream unlisted{std::string(executor->GetUnlistedOptions())};
      for (std::string name; unlisted >> name;)
        names.insert(name);
      command.TakesLoc = names.contains("loc");
      command.Options.assign(names.begin(), names.end());
      found.push_back(std::move(command));
    }
    // An option reads a list by its name, whichever command declares it so.
    std::set<std::string> lists;
    for (CommandLine::CommandExecutor* executor : addons.GetAll<CommandLine::CommandExecutor>()) {
      std::istringstream further{std::string(executor->GetFurtherValueOptions())};
      for (std::string name; further >> name;)
        lists.insert(name);
    }
    for (Command& command : found) {
      for (const std::string& name : command.Options) {
        if (lists.contains(name))
          command.Further.insert(name);
      }
    }
    return found;
  }();
  return commands;
}

/// The options that most commands take, which one reader reads whatever the command: each is given
/// to a few commands of each part.
bool IsGeneral(const std::string& option) {
  static const std::set<std::string> general = [] {
    std::map<std::string, std::size_t> commands;
    for (const Command& command : EveryCommand()) {
      for (const std::string& option : command.Options)
        ++commands[option];
    }
    std::set<std::string> many;
    for (const auto& [option, count] : commands) {
      if (count * 2 > EveryCommand().size())
        many.insert(option);
    }
    return many;
  }();
  return general.contains(option);
}

/// The commands of one of so many parts, which give about as many options each: the indices of
/// their entries.
std::vector<std::size_t> CommandsOfPart(int parts, int part) {
  const std::vector<Command>& all = EveryCommand();
  const auto weigh = [&](std::size_t index) {
    return std::ranges::count_if(all[index].Options,
                                 [](const auto& name) { return !IsGeneral(name); });
  };
  std::vector<std::size_t> heaviestFirst(all.size());
  std::iota(heaviestFirst.begin(), heaviestFirst.end(), 0);
  std::ranges::stable_sort(heaviestFirst, std::greater{}, weigh);
  std::vector<std::ptrdiff_t> loads(parts);
  std::vector<std::size_t> commands;
  for (const std::size_t index : heaviestFirst) {
    const auto lightest = std::ranges::min_element(loads);
    *lightest += weigh(index);
    if (lightest - loads.begin() == part)
      commands.push_back(index);
  }
  std::ranges::sort(commands);
  return commands;
}

/// The names under which the command set declares the options that hold secrets.
const std::string SecretNames[] = {"password", "credentials", "new_password", "recovery_password",
                                   "vmconnection_credentials"};

/// A value that holds a secret's option, and what must show of it: wherever `Lead` shows, a '*'
/// follows it, and the password shows nowhere.
struct Shape {
  std::string Value;
  std::string Lead;
};

/// Each dash once and twice, at the value's start and after a letter, before a name and a mark:
/// a '=' or a ':', which shows, or any other, which does not; the names taken in turn.
std::vector<Shape> DashShapes(std::span<const std::string> dashes) {
  std::vector<Shape> shapes;
  for (const std::string& dash : dashes) {
    for (const std::string& run : {dash, dash + dash}) {
      for (const std::string start : {"", "x"}) {
        for (const std::string mark : {"=", ":", ".", "/", ";"}) {
          const std::string& name = SecretNames[shapes.size() % std::size(SecretNames)];
          const std::string lead = start + run + name + (mark == "=" || mark == ":" ? mark : "");
          shapes.push_back({start + run + name + mark + Password, lead});
        }
      }
    }
  }
  return shapes;
}

/// Two hyphens, and Unicode's dashes and minus signs, full width among them.
const std::string Dashes[] = {"--",     "\u2010", "\u2011", "\u2012", "\u2013", "\u2014",
                              "\u2015", "\u2212", "\uFE58", "\uFE63", "\uFF0D"};

/// A list given to an option that takes further values, which names a secret's option before the
/// password: as a line writes it (`Value`, `Lead`), and where one value can write it, as XML does,
/// with a comma between its members (`Members`, `MembersLead`; none where it is two lists).
struct ListShape {
  std::string Value;
  std::string Lead;
  std::string Members;
  std::string MembersLead;
};

/// The further words of a list, given to an option that takes further values, that name a secret's
/// option, and what shows of the words: the first value is the option's own.
std::vector<ListShape> ListShapes(const std::string& option) {
  const std::string named = "--" + option + "=";
  const std::vector<Shape> words = {
      // A further value after a secret's name, or holding one. (One written as an option, such as
      // "/x--password=pw", is refused as the line is read, which ends a batch.)
      {named + "/etc /home PASSWORD:" + Password, "PASSWORD:"},
      {named + "/etc /new_password " + Password, "/new_password "},
      {named + "/etc /new_password /" + Password, "/new_password "},
      {named + "/etc /mnt/new_password " + Password, "/mnt/new_password "},
      // The name as the list's first value, in any letter case or spelling.
      {"--" + option + " new_password " + Password, "new_password "},
      {named + "password " + Password, "password "},
      {named + "NEW_PASSWORD " + Password, "NEW_PASSWORD "},
      {named + "new-password " + Password, "new-password "},
      {named + "new\uFF3Fpassword " + Password, "new\uFF3Fpassword "},
      // As the last member of the first value, and as the first of a second list.
      {named + "/etc,new_password " + Password, "new_password "},
      {named + "/etc --" + option + " new_password " + Password, "new_password "},
      // As a member inside one value, before the password or the members after it.
      {named + "/etc,/new_password," + Password, "/new_password,"},
      {named + "new_password," + Password + ",/etc", "new_password,"},
      {named + "/etc,PASSWORD:" + Password, "PASSWORD:"},
      {named + "/etc,new\uFF3Fpassword," + Password, "new\uFF3Fpassword,"},
  };
  std::vector<ListShape> shapes;
  for (const Shape& word : words) {
    // The words of one list, after its option, as the members of one value.
    std::string members = word.Value.substr(word.Value.find_first_of(" =") + 1);
    const bool oneList = members.find("--") == std::string::npos;
    std::ranges::replace(members, ' ', ',');
    std::string lead = word.Lead;
    std::ranges::replace(lead, ' ', ',');
    shapes.push_back({word.Value, word.Lead, oneList ? members : "", lead});
  }
  return shapes;
}

/// Where the text shows the password, or one of the leads followed by anything but a '*': a piece
/// of the text around it, or nothing.
std::string FindShown(std::string_view told, std::span<const std::string> leads) {
  // In any letter case, and percent-encoded in every byte, as a service may give it back.
  std::string lowered(told);
  std::ranges::transform(lowered, lowered.begin(), [](char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
  });
  std::size_t at = lowered.find("qz8pw7kv");
  if (at == lowered.npos)
    at = lowered.find("%51%7a%38%70%77%37%4b%76");
  for (const std::string& lead : leads) {
    for (std::size_t found = told.find(lead); at == told.npos && found != told.npos;
         found = told.find(lead, found + 1)) {
      if (told.substr(found + lead.size(), 1) != "*")
        at = found;
    }
  }
  if (at == told.npos)
    return {};
  const std::size_t from = at < 100 ? 0 : at - 100;
  return std::string(told.substr(from, std::min(told.size(), at + 60) - from));
}

/// What the runs showed of a password, kept to be told all at once at the end.
struct Findings {
  void Check(std::string_view told, std::span<const std::string> leads, std::string_view what) {
    ++Checked;
    if (const std::string shown = FindShown(told, leads); !shown.empty())
      Found.push_back(std::string(what) + "\n    " + shown);
  }
  void Check(std::string_view told, const std::string& lead, std::string_view what) {
    Check(told, std::span(&lead, 1), what);
  }

  std::size_t Checked = 0;
  std::vector<std::string> Found;
};

void PrintTo(const Findings& findings, std::ostream* out) {
  *out << findings.Found.size() << " of " << findings.Checked << " runs show a password";
  for (std::size_t index = 0; index < std::min<std::size_t>(findings.Found.size(), 25); ++index)
    *out << "\n  " << findings.Found[index];
}

testing::Matcher<const Findings&> ShowNothing() {
  return testing::Field(&Findings::Found, testing::IsEmpty());
}

/// An option of a command given a value that holds a secret.
struct Case {
  const Command* Of;
  std::string Option;
  /// As a line gives it: "--include=/etc /home PASSWORD:pw".
  std::string Word;
  /// As an XML attribute gives it, where it is one value.
  std::string Value;
  std::string Lead;

  /// What comes before the option: the vault that most commands take first.
  std::string Before() const { return Of->TakesLoc && Option != "loc" ? "--loc=/vault" : ""; }
  std::string Line() const {
    const std::string before = Before();
    return Of->Words + (before.empty() ? "" : " " + before) + " " + Word;
  }
};

/// The ways in that read a line of their own, all of which a batch and the console run.
enum class Way { Line, File, Xml };

/// The families of values that a test gives. Echoed gives the values of Dashes to a service that
/// gives back each text of a request that holds a secret in every spelling in which it may read it
/// (Fake::FakeService::EchoSecrets).
enum class Family { Dashes, Variables, Lists, OwnWords, Echoed };

class SecretsInValues : public CliTest,
                        public testing::WithParamInterface<std::tuple<Family, int>> {
protected:
  SecretsInValues() {
    Reports.ServeCollected("report");
    if (std::get<Family>(GetParam()) == Family::Echoed)
      Stocked.Service.EchoSecrets();
    const std::vector<Shape> variables = VariableTexts();
    for (std::size_t index = 0; index < variables.size(); ++index)
      Variables["V" + std::to_string(index)] = variables[index].Value;
  }

  /// A secret's option behind a blank and two hyphens, as a variable may hold a piece of a line,
  /// followed by a '=' or a blank, and each shape of a dash.
  static std::vector<Shape> VariableTexts() {
    std::vector<Shape> texts = {
        {"x --password=" + Password, "x --password="},
        {"x --recovery_password " + Password + " y", "x --recovery_password"},
        {"x \u2014new\uFF3Fpass\u200Bword\u00A0" + Password, "x \u2014new\uFF3Fpass\u200Bword"}};
    const std::vector<Shape> dashed = DashShapes(Dashes);
    texts.insert(texts.end(), dashed.begin(), dashed.end());
    return texts;
  }

  Launch Reach(bool traced) const {
    Launch launch = Stocked.Reach({.Environment = Variables});
    if (traced)
      launch.Environment["HALVANE_TRACE"] = "debug";
    return launch;
  }

  /// Runs the case's line with its log, and checks what it told and what the process list showed
  /// of it once it had read it.
  void RunOnTheLine(const Case& given) {
    Folder.Write("log", "");
    std::string listed;
    const RunResult run = RunListed(given.Line() + " --log=log", listed, Reach(false));
    const std::string log = Folder.Read("log");
    Seen.Check(run.Out + run.Err + log, given.Lead, given.Line());
    if (!listed.empty())
      Listed.Check(listed, given.Lead, given.Line());
    CountQuoted(log, given.Lead);
  }

  /// Runs each case in its way as a line of a batch and at the console, traced, each with its log,
  /// and checks all that they told: what a line's log shows under its line, what the batch and the
  /// console told by the text around.
  void RunTogether(const std::vector<std::pair<Case, Way>>& cases) {
    std::string lines;
    std::set<std::string> leads;
    for (std::size_t index = 0; index < cases.size(); ++index) {
      const auto& [given, way] = cases[index];
      const std::string number = std::to_string(index);
      const std::string log = " --log=logs/" + number;
      const std::string before = given.Before();
      switch (way) {
        case Way::Line:
          lines += given.Line() + log + "\n";
          break;
        case Way::File:
          Folder.Write("files/" + number,
                       (before.empty() ? "" : before + "\n") + given.Word + "\n");
          lines += given.Of->Words + log + " -f=files/" + number + "\n";
          break;
        case Way::Xml:
          Folder.Write("files/" + number, "<c version='11' value='" + given.Of->Words + "'>" +
                                              (before.empty() ? "" : "<loc value='/vault'/>") +
                                              "<" + given.Option + " value='" + given.Value +
                                              "'/></c>");
          lines += "run from_xml --loc=files/" + number + log + "\n";
          break;
      }
      leads.insert(given.Lead);
    }
    // A line that the batch cannot read as a command's ends it: the last one shows that none did.
    lines += "list vaults --log=logs/end\n";
    Folder.Write("batch", lines);
    Folder.Write("logs/none", "");  // makes the folder of the lines' logs
    static constexpr const char* Ways[] = {"", " (from -f)", " (from XML)"};
    for (const bool atConsole : {false, true}) {
      Launch launch = Reach(true);
      if (atConsole)
        launch.Input = lines + "exit\n";
      const RunResult run = Halvcmd(atConsole ? "console" : "run batch --loc=batch", launch);
      const std::string where = atConsole ? " at the console" : " in a batch";
      Seen.Check(run.Out + run.Err, std::vector(leads.begin(), leads.end()),
                 "what the lines told" + where);
      EXPECT_TRUE(std::filesystem::remove(Folder / "logs/end")) << "every line ran" << where;
      for (std::size_t index = 0; index < cases.size(); ++index) {
        const std::string log = "logs/" + std::to_string(index);
        if (!std::filesystem::exists(Folder / log))
          continue;
        const auto& [given, way] = cases[index];
        const std::string told = Folder.Read(log);
        Seen.Check(told, given.Lead, given.Line() + Ways[static_cast<int>(way)] + where);
        CountQuoted(told, given.Lead);
        std::filesystem::remove(Folder / log);
      }
    }
  }

  /// Counts the runs whose errors quote the value, as the log tells them.
  void CountQuoted(const std::string& log, const std::string& lead) {
    const std::size_t errors = log.find("<status>");
    Quoted += errors != log.npos && log.find(lead, errors) != log.npos;
  }

  std::map<std::string, std::optional<std::string>> Variables;
  StockedService Stocked{Folder};
  /// A system report, which the service otherwise never gives.
  Fake::SystemReports Reports{Stocked.Service, Stocked.Model};
  Findings Seen;
  Findings Listed;
  std::size_t Quoted = 0;
};

/// Into how many tests the commands of each family are split.
int PartsOf(Family family) {
  switch (family) {
    case Family::Dashes:
      return 6;
    case Family::Variables:
    case Family::Echoed:
      return 3;
    case Family::Lists:
    case Family::OwnWords:
      break;
  }
  return 2;
}

TEST_P(SecretsInValues, ShowInNoChannel) {
  const auto [family, part] = GetParam();
  const std::vector<Shape> dashed = DashShapes(Dashes);
  const std::vector<Shape> variables = VariableTexts();
  const std::vector<Command>& commands = EveryCommand();

  // Each option one shape on the line and more through the other ways, the shapes taken in turn,
  // so that each meets many options, and each option that most commands take given to every
  // eighth command.
  std::vector<Case> onTheLine;
  std::vector<std::pair<Case, Way>> together;
  std::size_t next = static_cast<std::size_t>(part);
  for (const std::size_t index : CommandsOfPart(PartsOf(family), part)) {
    const Command& command = commands[index];
    for (std::size_t option = 0; option < command.Options.size(); ++option) {
      const std::string& name = command.Options[option];
      // An option that holds a secret shows none of its value; the user name of a logon, which
      // shows, is tried on its own.
      if (std::ranges::find(SecretNames, name) != std::end(SecretNames) ||
          (IsGeneral(name) && (index + option) % 8 != 0))
        continue;
      // The activities that it lists hold what an echoing service made of the lines before it,
      // whose secrets its own line does not hold.
      if (family == Family::Echoed && command.Words == "list activities")
        continue;
      const auto valued = [&](const Shape& shape) {
        return Case{&command, name, "--" + name + "=" + shape.Value, shape.Value, shape.Lead};
      };
      const auto shape = [&](std::size_t turn) { return dashed[(next + turn) % dashed.size()]; };
      // Those that name the log and the file of parameters are read with the line, in the
      // batch that the lines make.
      const bool ofTheLine = name == "log" || name == "file_params";
      switch (family) {
        case Family::Dashes:
        case Family::Echoed:
          onTheLine.push_back(valued(shape(0)));
          if (ofTheLine)
            break;
          // Two hyphens, which the first shapes hold, and another dash.
          together.emplace_back(valued(dashed[next % (dashed.size() / std::size(Dashes))]),
                                Way::Line);
          together.emplace_back(valued(shape(7)), Way::Line);
          together.emplace_back(valued(shape(3)), Way::File);
          together.emplace_back(valued(shape(5)), Way::Xml);
          break;
        case Family::Variables:
          if (ofTheLine)
            break;
          for (const auto& [turn, way] : {std::pair(0, Way::Line), std::pair(29, Way::Line),
                                          std::pair(44, Way::File), std::pair(61, Way::Xml)}) {
            const std::size_t variable = (next + turn) % variables.size();
            const std::string named = "%V" + std::to_string(variable) + "%";
            together.emplace_back(
                Case{&command, name, "--" + name + "=" + named, named, variables[variable].Lead},
                way);
          }
          break;
        case Family::Lists: {
          if (!command.Further.contains(name) && name != "address")
            break;
          const std::vector<ListShape> shapes = ListShapes(name);
          for (std::size_t turn = 0; turn < shapes.size(); ++turn) {
            const ListShape& shape = shapes[turn];
            const Case listed{&command, name, shape.Value, {}, shape.Lead};
            if ((next + turn) % 4 == 0)
              onTheLine.push_back(listed);
            together.emplace_back(listed, Way::Line);
            together.emplace_back(listed, Way::File);
            if (!shape.Members.empty())
              together.emplace_back(
                  Case{&command, name, shape.Value, shape.Members, shape.MembersLead}, Way::Xml);
          }
          break;
        }
        case Family::OwnWords: {
          // A value written as a word of its own, which shows no more than its first '=', though
          // no name of a secret's option stands before what it keeps back; an archive's name with
          // the extension that it is read without, as its requests carry it.
          const std::string extension = name.find("arc") != std::string::npos ? ".lmb" : "";
          const Case owned{&command, name, "--" + name + " x=" + Password + extension, {}, "x="};
          if (next % 2 == 0 || ofTheLine)
            onTheLine.push_back(owned);
          if (ofTheLine)
            break;
          together.emplace_back(owned, Way::Line);
          together.emplace_back(owned, Way::File);
          break;
        }
      }
      ++next;
    }
  }

  for (const Case& given : onTheLine)
    RunOnTheLine(given);
  RunTogether(together);

  EXPECT_THAT(Seen, ShowNothing());
  EXPECT_THAT(Listed, ShowNothing());
  // Most lines were shown in the process list, and many values were refused by errors that quote
  // them.
  EXPECT_GE(Listed.Checked * 2, onTheLine.size());
  if (family != Family::Lists && family != Family::OwnWords) {
    EXPECT_GT(Quoted * 10, together.size());
  }
}

std::string NamePart(const testing::TestParamInfo<std::tuple<Family, int>>& info) {
  static constexpr const char* Families[] = {"Dashes", "Variables", "Lists", "OwnWords", "Echoed"};
  return Families[static_cast<int>(std::get<Family>(info.param))] +
         std::to_string(std::get<int>(info.param));
}

std::vector<std::tuple<Family, int>> EveryPart() {
  std::vector<std::tuple<Family, int>> parts;
  for (const Family family :
       {Family::Dashes, Family::Variables, Family::Lists, Family::OwnWords, Family::Echoed}) {
    for (int part = 0; part < PartsOf(family); ++part)
      parts.emplace_back(family, part);
  }
  return parts;
}

INSTANTIATE_TEST_SUITE_P(Parts, SecretsInValues, testing::ValuesIn(EveryPart()), NamePart);

}  // namespace
}  // namespace Testing
