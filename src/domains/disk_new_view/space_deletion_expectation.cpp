#include "domains/disk_new_view/change_asked.h"
#include "domains/disk_new_view/change_expectation.h"
#include "domains/disk_new_view/room_and_pieces.h"
#include "domains/disk_new_view/service_choices.h"

// The volume of a space deleted, its room freed.

namespace DiskManagement {

using namespace Detail;

namespace {

/// A deletion leaves only how the room that it frees is split.
constexpr Choice Deleted[] = {{Chosen::FreeRoom, Bound::CoversTheRoom}};

}  // namespace

const std::span<const Choice> Detail::DeletionChoices = Deleted;

Expectation ExpectationOf(const View& sent, const View& answered, const SpaceDeletion& change) {
  const SpacePtr space = OneSpace(sent.Target.get(), change.Space);
  Expectation expected{.Asked = ChangeAsked(&sent, change),
                       .Lines = {"Delete " + Decimal(change.Space)},
                       .Implied = CopyOf(sent)};
  if (!space || !sent.Target || !answered.Target)
    return expected;
  Computer& target = *expected.Implied->Target;
  RemoveSpacesOf(target, change.Space);
  for (const std::uint32_t disk : DisksUnder(*space)) {
    LayFreeRoom(target, *sent.Target, *answered.Target, disk, PiecesOf(*space, disk), {}, Deleted);
    Settle(target, *answered.Target, disk);
  }
  return expected;
}

}  // namespace DiskManagement
