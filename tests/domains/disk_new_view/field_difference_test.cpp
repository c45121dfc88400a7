#include "domains/disk_new_view/field_difference.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// How a refusal shows the numbers of a field: a count or a size of 64 bits is shown as the
// unsigned number that it is, however large, and a signed one with its sign.

namespace DiskManagement {
namespace {

std::vector<std::u16string> Shown(const Por::Unit& sent, const Por::Unit& answered) {
  std::vector<std::u16string> values;
  CompareFields(sent, answered, [&](std::string, std::u16string was, std::u16string is) {
    values.push_back(was);
    values.push_back(is);
  });
  return values;
}

TEST(FieldDifference, ShowsEachNumberAsItsKindHoldsIt) {
  // 16777215 TiB, the largest size in whole TiB that 64 bits hold.
  constexpr std::uint64_t Huge = 18446742974197923840u;
  EXPECT_EQ(Shown(Por::Unit(Huge), Por::Unit(std::uint64_t{1})),
            (std::vector<std::u16string>{u"18446742974197923840", u"1"}));
  EXPECT_EQ(Shown(Por::Unit(std::uint32_t{4294967295u}), Por::Unit(std::uint32_t{0})),
            (std::vector<std::u16string>{u"4294967295", u"0"}));
  EXPECT_EQ(Shown(Por::Unit(std::int64_t{-5}), Por::Unit(std::int64_t{5})),
            (std::vector<std::u16string>{u"-5", u"5"}));
}

}  // namespace
}  // namespace DiskManagement
