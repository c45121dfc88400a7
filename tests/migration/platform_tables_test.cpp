#include "migration/platform_tables.h"

#include <gtest/gtest.h>

#include "base/common/text_conversion.h"

namespace CommandLine {
namespace {

TEST(PlatformTables, TurnAKeywordIntoItsPlatformAndItsMachineType) {
  struct Case {
    std::u16string_view Keyword;
    std::uint32_t Platform;
    std::uint16_t VmType;
  };
  constexpr Case Cases[] = {
      {u"vmwesx", 3, 1},
      {u"mshyperv", 8, 5},
      {u"kvmsrv", 24, 13},
      {u"vmww", 1, 0},
      {u"xen", 13, 7},
      {u"oracle", 19, 7},
      {u"amazon", 21, 7},
      {u"morpheus", 32, 22},
      {u"vbox", 15, 20},
      {u"rhev", 18, 9},
      {u"kvm", 17, 8},
      // In the table, but its platform has no machine type.
      {u"vmwgsx", 2, 23},
      // Exact: no other letter case, no blank, nothing that is no keyword.
      {u"VMWESX", 10, 23},
      {u"vmwesx ", 10, 23},
      {u"esx", 10, 23},
      {u"", 10, 23},
  };
  for (const Case& each : Cases) {
    SCOPED_TRACE(Common::Utf16ToUtf8(each.Keyword));
    EXPECT_EQ(VirtualizationPlatformFromName(each.Keyword), each.Platform);
    EXPECT_EQ(VmTypeFromPlatformName(each.Keyword), each.VmType);
  }
  EXPECT_EQ(std::size(VirtualizationPlatformNames), 27u);
  EXPECT_EQ(std::size(PlatformCodeMap), 26u);
}

}  // namespace
}  // namespace CommandLine
