/*
 * Holds ParseVersion to a table of free texts, from which it takes up to three dotted numbers and
 * a build number as the fourth part.
 */
#include "domains/versions/version.h"

#include <gtest/gtest.h>

#include "base/common/text_conversion.h"

namespace MigrationManagement {
namespace {

TEST(Version, IsReadFromFreeText) {
  // Large numbers wrap instead of failing: 4294967297 is 2^32 + 1 and gives 1, and 2^64 gives 0.
  const std::pair<std::u16string_view, Version> cases[] = {
      {u"", {}},
      {u"none", {}},
      {u"6.5", {6, 5}},
      {u"6..7", {6, 0, 7}},
      {u"vmx-13", {13}},
      {u"Version 2.1 (beta)", {2, 1}},
      {u"7.0.3-12345", {7, 0, 3}},
      {u"7.0.3a", {}},
      {u"7.10h", {}},
      {u"10.0.17763.1", {10, 0, 17763}},
      {u"4294967297.18446744073709551616.1", {1, 0, 1}},
      {u"Server 6.7.0 build-8169922", {6, 7, 0, 8169922}},
      {u"6.7.0 build-12x", {6, 7}},
      {u"6.7.0  build-5", {6, 7}},
      {u"6.7.0build-5", {}},
      {u"6.7 (build-5)", {6, 7}},
      {u"6.7.0-1 build-5", {0, 0, 0, 5}},
  };
  for (const auto& [text, version] : cases)
    EXPECT_EQ(ParseVersion(text), version) << Common::Utf16ToUtf8(text);
  // Parts compare as numbers from the left, so 2 against 10 decides before the build counts.
  EXPECT_LT(ParseVersion(u"6.2.9 build-9"), ParseVersion(u"6.10"));
}

}  // namespace
}  // namespace MigrationManagement
