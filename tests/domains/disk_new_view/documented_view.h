#pragma once

#include <string>
#include <vector>

#include "tests/support/fake_service/disks/answer_variants.h"
#include "types/disk.h"

// What docs/wire.md says of every view that a disk manager answers, computed from the answer and
// the view sent alone, as a disk manager written from the documents would lay it: neither from the
// fake disk manager's planning nor from the client's hold. The tables build their answers on the
// fake's; a field that both compute alike and otherwise than the documents is seen here.

namespace DiskManagement::Table {

/// Each place where `answer`, to the change `asked` of the view `sent`, is not as the documents
/// say: a free space whose free bytes are not its size, a space not as large as its pieces, a
/// disk's own list of pieces or a group's copy of it otherwise than the spaces lie, a file system
/// whose counts do not follow its size and blocks, two volumes of one name, and every field of the
/// volume that an Apply lays that the documents compute from the request and the view sent. Each
/// names the item and the field, with the value answered and the value the documents give.
/// The copies that a CopyDisk lays and its target disk's signature, each volume that a mapping
/// lays, and the names of the Source, are held alike. `answered` is the context that the answer
/// gives with it (a variant's own), else the one asked holds; `checkpoints` those of a mapping,
/// else the ones asked hold.
std::vector<std::string> DocumentedFaults(const View& sent, const Fake::ChangeAsked& asked,
                                          const View& answer, const Context* answered = nullptr,
                                          const std::vector<Checkpoint>* checkpoints = nullptr);

}  // namespace DiskManagement::Table
