#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domains/item_tree/items/item.h"
#include "framework/host_api/remote_access.h"
#include "requests/access/job.h"
#include "requests/binding/request.h"
#include "types/migration_restore.h"

// How the planning of a recovery into a virtual machine reaches the target: every call goes through
// these, on the target's own connection.

namespace MigrationManagement {

using CommandLine::RemoteAccess;

/// Makes the job of the request and sends nothing. When the connection refuses the request, the
/// job stays null and the result is Code::RemoteRequestFailed around the refusal.
[[nodiscard]] Common::Error PrepareRequestJob(Binding::RequestPtr request, RemoteAccess& target,
                                              std::unique_ptr<Binding::Job>& job);

/// Makes the job and runs it to its end: Code::RemoteRequestFailed as above, or else the call's
/// own result, the service's error unchanged.
[[nodiscard]] Common::Error ExecuteRequest(Binding::RequestPtr request, RemoteAccess& target);

/// The same, throwing every failure.
void RunRequest(Binding::RequestPtr request, RemoteAccess& target);

/// The size in bytes, sectors counted with `sectorSize`. A unit other than 1 to 5, and a size
/// beyond 64 bits, are Code::InvalidSize.
std::uint64_t SizeToBytes(const DiskSize& size, std::uint64_t sectorSize);

}  // namespace MigrationManagement
