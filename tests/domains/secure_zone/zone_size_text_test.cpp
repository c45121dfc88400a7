#include "domains/secure_zone/zone_size_text.h"

#include <gmock/gmock.h>

// A size that a refusal names is one that --hsz_size takes back as written: in the largest unit
// that holds it whole, or else in kilobytes rounded towards the side of the bound that it names.

namespace DiskManagement {
namespace {

TEST(ZoneSizeText, NamesTheSizeInAUnitThatTheOptionTakes) {
  const struct {
    std::uint64_t Bytes;
    SizeRounding Rounding;
    const char16_t* Text;
  } cases[] = {
      {25231884288, SizeRounding::Down, u"24063mb (25231884288 bytes)"},
      {3ull << 30, SizeRounding::Down, u"3gb (3221225472 bytes)"},
      {(3ull << 30) + 1024, SizeRounding::Up, u"3145729kb (3221226496 bytes)"},
      {1536, SizeRounding::Down, u"1kb (1536 bytes)"},
      {1536, SizeRounding::Up, u"2kb (1536 bytes)"},
      {512, SizeRounding::Down, u"0kb (512 bytes)"},
      {0, SizeRounding::Up, u"0kb (0 bytes)"},
  };
  for (const auto& [bytes, rounding, text] : cases)
    EXPECT_EQ(ZoneSizeText(bytes, rounding), text) << bytes;
}

}  // namespace
}  // namespace DiskManagement
