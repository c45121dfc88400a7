/*
 * Builds TextLogData from raw log rows and checks the readable text it makes of their numeric
 * types, severities, codes and messages.
 */
#include "command_shared/event_log/text_log_data.h"

#include <gtest/gtest.h>

#include "types/log_view.h"

namespace CommandLine {
namespace {

using Case = std::pair<std::uint32_t, std::u16string>;

TEST(TextLogData, NamesEveryInstanceType) {
  // Numbers outside 1 to 5 give the same text as 0.
  const Case cases[] = {{0, u"[None]"},     {1, u"Machine"},         {2, u"Database"},
                        {3, u"SharePoint"}, {4, u"Virtual machine"}, {5, u"Virtualization server"},
                        {6, u"[None]"},     {0xFFFFFFFF, u"[None]"}};
  for (const auto& [type, name] : cases)
    EXPECT_EQ(TextLogData({.InstanceType = type}).InstanceType, name) << type;
}

TEST(TextLogData, TakesOnlyASingleBitForAWarningOrAnError) {
  // 6 has both the warning bit 2 and the error bit 4, and so counts as neither.
  const Case cases[] = {{2, u"Warning"}, {4, u"Error"}, {0, u"Information"}, {6, u"Information"}};
  for (const auto& [severity, name] : cases)
    EXPECT_EQ(TextLogData({.Severity = severity}).Severity, name) << severity;
}

TEST(TextLogData, MakesARowReadable) {
  const TextLogData entry(
      {.TaskName = u"nightly", .Code = 0x1510017, .Message = u"<b>one</b>\r\ntwo"});

  EXPECT_EQ(entry.TaskName, u"nightly");
  EXPECT_EQ(entry.InstanceName, u"[None]");
  EXPECT_EQ(entry.Owner, u"");
  EXPECT_EQ(entry.SingleLineMessage, u"one |two");
  EXPECT_TRUE(entry.Code.ends_with(u"655(0x1510017)"));
  // The module is the upper 16 bits of the code: 0x1510017 >> 16 is 0x151, or 337. The whole code
  // is 22085655 in decimal, hence the ending 655 above.
  EXPECT_EQ(entry.Module, u"337");
}

}  // namespace
}  // namespace CommandLine
