#include "host/main/argument_memory.h"

#include <gmock/gmock.h>

namespace Host {
namespace {

// Arguments that do not lie one after the other are each written where they lie.
TEST(ArgumentMemory, WritesEachArgumentAsItIsShownAndNeverLonger) {
  struct Case {
    const char* Typed;
    std::u16string Shown;
    const char* Left;
  };
  const Case cases[] = {
      {"--password=hunter2", u"--password=*", "--password=*"},
      {"--PassWord=pw", u"--PassWord=***", "--PassWord=**"},  // never longer than typed
      {"--host=al:secret@host", u"--host=al:*@host", "--host=al:*@host"},
      {"list", u"list", "list"},
      {"--name=gr\xC3\xBC\xC3\x9F"
       "e",
       u"--name=*", "--name=*"},
      {"--password=\xFF", u"--password=\xD800", "*"},  // no native form: all hidden
  };
  std::vector<std::string> storage;
  for (const Case& each : cases)
    storage.emplace_back(each.Typed);
  std::vector<char*> arguments;
  std::vector<std::u16string> shown;
  for (std::size_t index = 0; index < storage.size(); ++index) {
    arguments.push_back(storage[index].data());
    shown.push_back(cases[index].Shown);
  }
  std::string program = "halvcmd";
  ArgumentMemory(program.data(), arguments).Show(shown);
  for (std::size_t index = 0; index < storage.size(); ++index)
    EXPECT_STREQ(arguments[index], cases[index].Left) << cases[index].Typed;
}

TEST(ArgumentMemory, LeavesTheArgumentsThatNoTextIsShownFor) {
  std::string first = "--password=pw", second = "--password=pw";
  const std::vector<char*> arguments = {first.data(), second.data()};
  const std::vector<std::u16string> shown = {u"--password=*"};
  ArgumentMemory(nullptr, arguments).Show(shown);
  EXPECT_STREQ(first.c_str(), "--password=*");
  EXPECT_EQ(second, "--password=pw");
}

// As the system lays them out, the arguments are written again as one line, whose last byte is no
// NUL, so that the process list shows the line up to its end and nothing of the room after it.
TEST(ArgumentMemory, WritesArgumentsLaidOutOneAfterTheOtherAsOneLineOfTheirShownLength) {
  std::string laid("halvcmd\0list\0--password=hunter2\0--loc=/v\0", 41);
  laid.append("ENV=1", 6);
  const std::vector<char*> arguments = {laid.data() + 8, laid.data() + 13, laid.data() + 32};
  ArgumentMemory memory(laid.data(), arguments);
  memory.Show(std::vector<std::u16string>{u"list", u"--password=hunter2", u"--loc=/v"});
  EXPECT_EQ(laid.substr(0, 41), std::string("halvcmd\0list\0--password=hunter2\0--loc=/v\0", 41));
  // Shown again once more is known, from what was typed.
  memory.Show(std::vector<std::u16string>{u"list", u"--password=*", u"--loc=/v"});
  memory.Show(std::vector<std::u16string>{u"list", u"--password=*", u"--loc=*"});
  EXPECT_STREQ(laid.c_str(), "halvcmd list --password=* --loc=*");
  EXPECT_EQ(laid.substr(33, 7), std::string(7, '\0'));
  EXPECT_NE(laid[40], '\0');
  EXPECT_EQ(laid.substr(41), std::string("ENV=1", 6));
}

// A word that the start masked, as a line that no command has read shows it, and that the parser
// then shows as typed, is written back as typed.
TEST(ArgumentMemory, WritesBackWhatShowsAsTypedOnceTheLineIsRead) {
  std::string laid(
      "halvcmd\0backup\0--disk=1,2\0"
      "3\0",
      28);
  const std::vector<char*> arguments = {laid.data() + 8, laid.data() + 15, laid.data() + 26};
  ArgumentMemory memory(laid.data(), arguments);
  memory.Show(std::vector<std::u16string>{u"backup", u"--disk=1,2", u"*"});
  EXPECT_STREQ(laid.c_str(), "halvcmd backup --disk=1,2 *");
  memory.Show(std::vector<std::u16string>{u"backup", u"--disk=1,2", u"3"});
  EXPECT_STREQ(laid.c_str(), "halvcmd backup --disk=1,2 3");
}

}  // namespace
}  // namespace Host
