#pragma once

#include "interfaces/message_processor.h"
#include "types/archive_operations.h"

namespace DMS {

/// The message that has an archive's index rebuilt. It holds a copy of the request, and names a
/// new queue for the activity.
Tol::CommandMessage MakeReindexArchiveMessage(const ReindexArchiveCommand::Request& request);

}  // namespace DMS
