// Each name that the command set declares an option that holds a secret under, spelt as a reader
// might mistake it for that name, in each shape that a word of a line may give it a value, shows
// its password through no way in (the line, a file of parameters, a batch, an XML file, the
// console): neither the output, the log nor the trace holds it, whether the reader places the word
// or refuses it. Each way in is a test of its own, so that they run side by side.

#include <algorithm>
#include <span>
#include <tuple>

#include "tests/cli/support/cli_test.h"

namespace Testing {
namespace {

using testing::HasSubstr;
using testing::Not;

const std::string Password = "Qz8pw7Kv";
const std::string OldPassword = "Old1pw";

enum class Way { Line, File, Batch, Xml, Console };

/// Every name that the help of a command gives an option that holds a secret.
const std::string SecretNames[] = {"password", "credentials", "new_password", "recovery_password",
                                   "vmconnection_credentials"};

/// Each of the declared names with a letter written as another that looks the same (a letter of
/// another script, an accent composed or not, a small capital, a letter of full width, another
/// case).
std::vector<std::string> LookAlikeNames(std::span<const std::string> secretNames) {
  // Each letter of a secret's name and what may be written in its place.
  const std::pair<char, std::vector<std::string>> lookAlikes[] = {
      {'a', {"\u0430", "\u03B1", "\u00E1", "a\u0301", "\uFF41"}},
      {'o', {"\u043E", "\u03BF", "\u00F3", "o\u0301"}},
      {'p', {"\u0440", "\u1D18", "P"}},
      {'e', {"\u0435", "\u00E9", "e\u0301"}},
      {'c', {"\u0441", "\u1D04"}},
      {'s', {"\u0455", "\uA731"}},
      {'r', {"\u0433", "\u1D26"}},
      {'i', {"\u0456", "\u00ED"}},
      {'_', {"-", "\u2010"}},
  };
  std::vector<std::string> names;
  for (const std::string& name : secretNames) {
    names.push_back(name);
    for (const auto& [letter, others] : lookAlikes) {
      const std::size_t at = name.find(letter);
      if (at == name.npos)
        continue;
      for (const std::string& other : others)
        names.push_back(name.substr(0, at) + other + name.substr(at + 1));
    }
  }
  return names;
}

/// Each declared name with a character that shows nothing inside it, as a paste from a page brings
/// it, with a low line of another form, as an input method types it, and all of full width.
std::vector<std::string> HiddenAndWideNames() {
  std::vector<std::string> names;
  for (const std::string hidden :
       {"\u00AD", "\u200B", "\u200C", "\u200D", "\u2060", "\uFEFF", "\u180E", "\u2800"}) {
    names.push_back("pass" + hidden + "word");
    names.push_back("new_pass" + hidden + "word");
  }
  for (const std::string low : {"\uFF3F", "\u2017", "\uFE4D", "\uFE4E", "\uFE4F"}) {
    names.push_back("new" + low + "password");
    names.push_back("recovery" + low + "password");
  }
  names.push_back("\uFF50\uFF41\uFF53\uFF53\uFF57\uFF4F\uFF52\uFF44");
  names.push_back("\uFF4E\uFF45\uFF57\uFF3F\uFF50\uFF41\uFF53\uFF53\uFF57\uFF4F\uFF52\uFF44");
  names.push_back(
      "\uFF56\uFF4D\uFF43\uFF4F\uFF4E\uFF4E\uFF45\uFF43\uFF54\uFF49\uFF4F\uFF4E\uFF3F\uFF43\uFF52"
      "\uFF45\uFF44\uFF45\uFF4E\uFF54\uFF49\uFF41\uFF4C\uFF53");
  return names;
}

/// A word of the line, after "--arc=system", that gives the name a value, and the value that the
/// command takes as typed where it holds the password, if it does.
struct Shape {
  std::string Word;
  std::string TakenValue = {};
};

std::vector<Shape> ShapesOf(const std::string& name) {
  return {
      {"--" + name + "=" + Password},
      {"--" + name + " " + Password},
      // After the value of an option that takes one.
      {name + " " + Password},
      {name + ":" + Password},
      {name + "=" + Password},
      {"x--" + name + ":" + Password},
      // Inside the value of an option behind a "--", or at its end.
      {"--arc=x--" + name + "=" + Password},
      {"--arc=x--" + name + " " + Password},
      // A value that the command takes as its own, which shows as typed.
      {"--arc=" + name + ":" + Password, name + ":" + Password},
      {"'--arc=" + name + " " + Password + "'", name + " " + Password},
  };
}

std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t found = text.find(part); found != text.npos;
       found = text.find(part, found + part.size()))
    ++count;
  return count;
}

/// The names that a test spells: those of the first two declared names, those of the others, or
/// the names with characters that show nothing or are of full width.
enum class Spelling { LookAlikeOfFirstNames, LookAlikeOfOtherNames, HiddenAndWide };

std::vector<std::string> NamesSpelt(Spelling spelling) {
  const std::span<const std::string> declared = SecretNames;
  switch (spelling) {
    case Spelling::LookAlikeOfFirstNames:
      return LookAlikeNames(declared.first(2));
    case Spelling::LookAlikeOfOtherNames:
      return LookAlikeNames(declared.subspan(2));
    case Spelling::HiddenAndWide:
      break;
  }
  return HiddenAndWideNames();
}

class SecretSpellings : public CliTest,
                        public testing::WithParamInterface<std::tuple<Way, Spelling>> {
protected:
  /// Runs the command with the word through the way of the test, and returns all that it told.
  std::string RunWith(const std::string& word) {
    const Launch tracing{.Environment = {{"HALVANE_TRACE", "debug"}}};
    const std::string command = "change archive password --loc=/vault --arc=system ";
    std::string typed = word;
    std::ranges::replace(typed, '\'', '"');
    RunResult run;
    Folder.Write("log", "");
    switch (std::get<Way>(GetParam())) {
      case Way::Line:
        run = Halvcmd(command + word + " --password=" + OldPassword + " --log=log", tracing);
        break;
      case Way::File:
        Folder.Write("arguments",
                     "--loc=/vault\n--arc=system\n" + typed + "\n--password=" + OldPassword + "\n");
        run = Halvcmd("change archive password --log=log -f=arguments", tracing);
        break;
      case Way::Batch:
        Folder.Write("batch", command + typed + " --password=" + OldPassword + "\n");
        run = Halvcmd("run batch --log=log --loc=batch", tracing);
        break;
      case Way::Xml:
        Folder.Write("xml", "<c version='11' value='change archive password " + typed +
                                "'><loc value='/vault'/><arc value='system'/><password value='" +
                                OldPassword + "'/></c>");
        run = Halvcmd("run from_xml --log=log --loc=xml", tracing);
        break;
      case Way::Console:
        run = Halvcmd("console --log=log",
                      {.Input = command + typed + " --password=" + OldPassword + "\nexit\n",
                       .Environment = tracing.Environment});
        break;
    }
    return run.Out + run.Err + Folder.Read("log");
  }
};

TEST_P(SecretSpellings, ShowNoPasswordThroughTheirWayIn) {
  const std::vector<std::string> names = NamesSpelt(std::get<Spelling>(GetParam()));
  std::size_t runs = 0;
  std::size_t traced = 0;
  for (const std::string& name : names) {
    for (const auto& [word, taken] : ShapesOf(name)) {
      const std::string told = RunWith(word);
      // Nowhere but inside a value that the command took as typed, where it is the user's name.
      EXPECT_EQ(Count(told, Password), taken.empty() ? 0 : Count(told, taken)) << word << told;
      EXPECT_THAT(told, Not(HasSubstr(OldPassword))) << word;
      ++runs;
      traced += told.find("RawCommand") != told.npos && told.find("<command>") != told.npos;
    }
  }
  // The traces and the logs were there to be searched.
  EXPECT_EQ(runs, names.size() * ShapesOf("").size());
  EXPECT_GT(runs, 250u);
  EXPECT_GT(traced, runs / 2);
}

std::string NameWay(const testing::TestParamInfo<std::tuple<Way, Spelling>>& info) {
  static constexpr const char* Ways[] = {"Line", "File", "Batch", "Xml", "Console"};
  static constexpr const char* Spellings[] = {"LookAlikeOfFirstNames", "LookAlikeOfOtherNames",
                                              "HiddenAndWide"};
  return std::string(Ways[static_cast<int>(std::get<Way>(info.param))]) +
         Spellings[static_cast<int>(std::get<Spelling>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SecretSpellings,
    testing::Combine(testing::Values(Way::Line, Way::File, Way::Batch, Way::Xml, Way::Console),
                     testing::Values(Spelling::LookAlikeOfFirstNames,
                                     Spelling::LookAlikeOfOtherNames, Spelling::HiddenAndWide)),
    NameWay);

}  // namespace
}  // namespace Testing
