#include "framework/addons_common/help_text.h"

#include <gtest/gtest.h>

namespace CommandLine {
namespace {

TEST(HelpTexts, HeadEachPartThatIsNotEmptyAfterAnEmptyLine) {
  const std::tuple<std::u16string, std::u16string, std::u16string> cases[] = {
      {u"Ejects a tape.", u"  --tape=ID\n",
       u"\nDescription:\nEjects a tape.\nUsage:\n  --tape=ID\n"},
      {u"", u"  --tape=ID\n", u"\nUsage:\n  --tape=ID\n"},
      {u"Ejects a tape.", u"", u"\nDescription:\nEjects a tape.\n"},
      {u"", u"", u"\n"},
  };
  for (const auto& [description, parameters, text] : cases)
    EXPECT_EQ(ComposeHelpText(description, parameters), text);
}

}  // namespace
}  // namespace CommandLine
