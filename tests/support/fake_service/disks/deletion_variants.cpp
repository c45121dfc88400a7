#include "tests/support/fake_service/disks/variant_choices.h"

// A deletion leaves the service only what follows on the disks under the space deleted: how their
// free room, with the room freed, is split (on a dynamic disk, its stretches gathered too) and
// numbered, and the order of their pieces.

namespace Fake::Variants {

Choices DeletionChoices(const Work& work) {
  Choices choices;
  AddNumbering(choices, true);
  AddFreeRoomSplit(work, choices);
  AddPieceOrder(work, choices);
  AddGatheredRoom(work, choices);
  return choices;
}

}  // namespace Fake::Variants
