#include "host/main/argument_memory.h"

#include <gmock/gmock.h>

namespace Host {
namespace {

TEST(ArgumentMemory, HoldsStarsOverTheSecretsAndKeepsWhatWasTyped) {
  struct Case {
    const char* Typed;
    std::u16string Shown;
    const char* Left;
  };
  const Case cases[] = {
      {"--password=pw", u"--password=**", "--password=**"},
      {"--PassWord=pw", u"--PassWord=***", "--PassWord=**"},  // never longer than typed
      {"--host=al:secret@host", u"--host=al:***@host", "--host=al:******@host"},
      {"list", u"list", "list"},
      {"--pass=a", u"--pass=*", "--pass=*"},
      {"--name=gr\xC3\xBC\xC3\x9F"
       "e",
       u"--name=*", "--name=*******"},
      {"--password=\xFF", u"--password=\xD800", "************"},  // no native form: all hidden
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
  OverwriteSecrets(arguments, shown);
  for (std::size_t index = 0; index < storage.size(); ++index)
    EXPECT_STREQ(arguments[index], cases[index].Left) << cases[index].Typed;
}

TEST(ArgumentMemory, LeavesTheArgumentsThatNoTextIsShownFor) {
  std::string first = "--password=pw", second = "--password=pw";
  const std::vector<char*> arguments = {first.data(), second.data()};
  const std::vector<std::u16string> shown = {u"--password=**"};
  OverwriteSecrets(arguments, shown);
  EXPECT_EQ(first, "--password=**");
  EXPECT_EQ(second, "--password=pw");
}

}  // namespace
}  // namespace Host
