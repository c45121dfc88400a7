#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "commands/restore/disk/disk_options_facade.h"

namespace CommandLine::RestoreCommand {

/// Converts the file system of a volume that has just been mapped onto `targetSpaceId`, when the
/// options ask for ext2 to ext3 or FAT16 to FAT32 and the disk manager says that the volume may
/// take it. With both, FAT32 wins. Sends nothing when neither was asked for; throws the disk
/// manager's failure.
///
/// Returns the volume's ID as the disk manager answered the change, if it did.
std::optional<std::uint32_t> ReviseContext(RemoteAccess& target, DiskManagement::DiskModel& model,
                                           const DiskOptionsFacade& options,
                                           std::uint32_t targetSpaceId);

}  // namespace CommandLine::RestoreCommand
