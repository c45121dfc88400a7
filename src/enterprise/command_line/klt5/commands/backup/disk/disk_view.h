#pragma once

#include <memory>

#include "enterprise/command_line/host_api/remote_access.h"
#include "types/disk.h"

namespace CommandLine::BackupCommand {

/// The disk manager's view of the machine itself, with its layout as `Target`. Throws the call's
/// failure; a reply without the view or without the layout is one too.
std::shared_ptr<DiskManagement::View> GetMachineView(RemoteAccess& target);

/// The disk manager's ID of the disk that has this number. Throws Code::DiskNotFound if none has.
std::uint32_t GetDiskID(const DiskManagement::Computer& computer, std::uint64_t number);

}  // namespace CommandLine::BackupCommand
