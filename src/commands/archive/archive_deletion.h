#pragma once

#include <string>
#include <vector>

#include "framework/host_api/remote_access.h"
#include "framework/host_api/view_factory.h"
#include "framework/options/archive_option.h"
#include "types/archive_operations.h"

// What "delete archive" and "delete backup" share: deleting a whole archive, and telling the user
// what is gone once the service has done it.

namespace CommandLine {

class OutputWriter;

inline constexpr Common::Guid DeleteArchivesCommandId =
    Common::MakeGuid("ADB12096-4F68-4B48-B2D2-23CF5B6EAC4B");

/// The archive as the target knows it. Throws when it is not found.
DMS::DeleteArchivesPlan MakeDeleteArchivesPlan(RemoteAccess& target, const ArchiveOption& archive);
/// The archive of that URI, which was found before.
DMS::DeleteArchivesPlan MakeDeleteArchivesPlan(std::u16string archiveUri,
                                               const ArchiveOption& archive);

/// The location as it may be shown: without the password that an address may carry.
std::u16string GetShownLocation(RemoteAccess& target, const ArchiveOption& archive);

}  // namespace CommandLine
