#include "tests/support/fake_service/disks/variant_choices.h"

// A conversion leaves the service whether the disk converted holds an MBR, besides how its free
// room is split and numbered and the order of its pieces.

namespace Fake::Variants {

Choices ConversionChoices(const Work& work) {
  Choices choices;
  AddNumbering(choices, true);
  AddFreeRoomSplit(work, choices);
  choices.push_back(
      {"whether the disk holds an MBR", "the other way, on its copies alike", [](Work& w) {
         ChangeOnDiskAndCopies(w, w.Asked.Disk, &Disk::HasMbr, [](bool was) { return !was; });
         return true;
       }});
  AddPieceOrder(work, choices);
  return choices;
}

}  // namespace Fake::Variants
