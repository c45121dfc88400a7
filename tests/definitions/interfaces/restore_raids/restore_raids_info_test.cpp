#include <gtest/gtest.h>

#include "interfaces/restore_raids.h"
#include "tests/support/definitions/packet_text.h"

namespace RestoreRaidsManagement {
namespace {

using enum RestoreRaidsInfoType;

RestoreRaidsInfoType TypeFrom(const std::string& text) {
  return Testing::FromElements<RestoreRaidsInfo>("<Type><RestoreRaidsInfoType>" + text +
                                                 "</RestoreRaidsInfoType></Type>")
      .Type;
}

TEST(RestoreRaidsInfo, IsMatchedOnlyWhenTheServiceSaysSo) {
  EXPECT_EQ(TypeFrom("RRI_MATCHED"), RRI_MATCHED);
  EXPECT_EQ(TypeFrom("RRI_CORRUPT"), RRI_CORRUPT);
  EXPECT_EQ(Testing::FromElements<RestoreRaidsInfo>("<InfoID>1</InfoID>").Type, RRI_NOT_PRESENT);

  const Testing::ScopedVariable quiet("HALVANE_SAFE_ASSERT", "off");
  for (const char* unknown : {"rri_matched", "RRI_NEW_FAILURE", ""})
    EXPECT_EQ(TypeFrom(unknown), RRI_FAILED) << unknown;
}

}  // namespace
}  // namespace RestoreRaidsManagement
