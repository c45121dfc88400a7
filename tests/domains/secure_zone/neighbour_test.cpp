#include <gmock/gmock.h>

#include "base/common/text_conversion.h"
#include "domains/disk_new_view/disk_model_facts.h"
#include "domains/secure_zone/error_codes.h"
#include "domains/secure_zone/hsz_support.h"
#include "tests/support/errors.h"

// The space that a step takes as last on its disk by its place in a group's list, held to where its
// pieces lie.

namespace DiskManagement {
namespace {

using Spaces = std::vector<std::shared_ptr<Space>>;

/// A space of one piece of disk 1, holding a volume unless `free`.
std::shared_ptr<Space> At(std::uint32_t id, std::uint64_t start, std::uint64_t size,
                          bool free = false) {
  return std::make_shared<Space>(Space{
      .ID = id,
      .Size = size,
      .SubDisks = {std::make_shared<SubDisk>(SubDisk{.DiskID = 1, .Start = start, .Size = size})},
      .SpaceVolume = free ? nullptr : std::make_shared<Volume>(Volume{.Strid = u"v"})});
}

/// The spaces as a group of a machine lists them, in that order, held to no rule.
struct Listed {
  explicit Listed(Spaces spaces)
    : Machine(FactsOf(Computer{.Groups = {std::make_shared<DiskGroup>(
                                   DiskGroup{.ID = 100, .Spaces = std::move(spaces)})}})) {}

  operator std::span<const ModelSpace>() const { return Machine.Groups().front().Spaces(); }
  ModelSpace operator[](std::size_t at) const { return Machine.Groups().front().Spaces()[at]; }

  ModelMachine Machine;
};

TEST(Neighbour, IsTheSpaceThatLiesLast) {
  // In order on the disk: E 10-30, free 30-50, F 50-70, free 70-100.
  const Listed inOrder({At(1, 10, 20), At(2, 30, 20, true), At(3, 50, 20), At(4, 70, 30, true)});
  EXPECT_EQ(LastSpace(inOrder), inOrder[3]);
  EXPECT_EQ(LastSpace(Listed({})), std::nullopt);

  // The free space behind F listed before it, and the free space between E and F listed last.
  const Listed outOfPlace({At(1, 10, 20), At(4, 70, 30, true), At(3, 50, 20), At(2, 30, 20, true)});
  const Common::Error last = Testing::ErrorOf([&] { LastSpace(outOfPlace); });
  EXPECT_EQ(last.GetCode(), Code::Contradiction) << last;
  EXPECT_THAT(Common::Utf16ToUtf8(last.GetText()),
              testing::HasSubstr("space 4 lies behind it, at byte 70"));
}

}  // namespace
}  // namespace DiskManagement
