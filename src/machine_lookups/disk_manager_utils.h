#pragma once

#include <memory>
#include <string>
#include <vector>

#include "definitions/types/credentials/logon.h"
#include "domains/disk_new_view/disk_model.h"
#include "framework/host_api/remote_access.h"
#include "types/disk.h"

// The fixed sequences of calls by which disk commands plan in the disk manager's view of a machine.
// Each call goes to the target. The Find functions return the disk manager's refusal and leave it
// to the caller; the others throw it.

namespace CommandLine {

using DiskViewPtr = std::shared_ptr<DiskManagement::View>;

/// A disk manager answers with a new view, whose `Target` must be there, and `Source` once set.
/// Throws Binding::Code::UnreadableReply otherwise.
void RequireDiskView(const DiskViewPtr& view, bool withSource = false);
/// The same of a model, which always has its target: its `Source` must be there.
void RequireSource(const DiskManagement::DiskModel& model);

// The service appends what matches the pattern to the list. What it answers is held to the
// pattern, and a contradiction is thrown with Code::AnswerContradicted, naming both: an item found
// twice; a disk or space that is not the one that its ID leads to in the side of the view
// searched, or not the one that a pattern of the client's numbering names there: for a disk its
// number or strid (HoldDisksToPattern), for a space a name of the listings, a letter, a GUID, a
// bare number or a strid (HoldSpacesToPattern). Disks and spaces are asked for here alone: their
// requests take a key that only this lookup can make.

[[nodiscard]] Common::Error FindSourceDisksByPattern(
    RemoteAccess& target, const DiskViewPtr& view, const std::u16string& pattern,
    std::vector<std::shared_ptr<DiskManagement::Disk>>& disks);
[[nodiscard]] Common::Error FindTargetDisksByPattern(
    RemoteAccess& target, const DiskViewPtr& view, const std::u16string& pattern,
    std::uint32_t sourceDiskId, std::vector<std::shared_ptr<DiskManagement::Disk>>& disks);
[[nodiscard]] Common::Error FindSourceSpacesByPattern(
    RemoteAccess& target, const DiskViewPtr& view, const std::u16string& pattern,
    std::vector<std::shared_ptr<DiskManagement::Space>>& spaces);
[[nodiscard]] Common::Error FindTargetSpacesByPattern(
    RemoteAccess& target, const DiskViewPtr& view, const std::u16string& pattern,
    std::uint32_t sourceSpaceId, std::vector<std::shared_ptr<DiskManagement::Space>>& spaces);

/// The model of the view of the machine that the identifier names; an empty one names the target
/// itself. The view is one that disks can have (domains/disk_new_view/disk_model.h): throws
/// DiskManagement::Code::NewViewContradicted otherwise.
DiskManagement::DiskModel DescribeMachine(RemoteAccess& target,
                                          const DiskManagement::ComputerIdentifier& machine);
/// The same, as the raw view, for the callers that do not read the model yet.
DiskViewPtr GetView(RemoteAccess& target, const DiskManagement::ComputerIdentifier& machine);

/// Makes the backup the view's source, then applies the context. The view is replaced by the
/// disk manager's new one, which has its source.
void SetSourceAndApply(RemoteAccess& target, const std::u16string& sliceUri,
                       const AccessManagement::Logon& credentials,
                       const std::u16string& archivePassword, DiskManagement::Context& context,
                       DiskViewPtr& view);

/// The same on a new view of the target. SetSource is not sent when the view cannot be had.
DiskViewPtr OpenBackupDiskView(RemoteAccess& target, const std::u16string& sliceUri,
                               const AccessManagement::Logon& credentials,
                               const std::u16string& archivePassword,
                               DiskManagement::Context& context);

}  // namespace CommandLine
