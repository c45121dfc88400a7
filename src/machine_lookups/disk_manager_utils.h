#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/common/shown_value.h"
#include "definitions/types/credentials/logon.h"
#include "domains/disk_new_view/disk_model.h"
#include "framework/host_api/remote_access.h"
#include "types/disk.h"

// The fixed sequences of calls by which disk commands plan in the disk manager's view of a machine.
// Each call goes to the target. The Find functions return the disk manager's refusal and leave it
// to the caller; the others throw it.

namespace CommandLine {

/// A model always has its target: its `Source` must be there too, as it is once a backup is set as
/// its source. Throws Binding::Code::UnreadableReply otherwise.
void RequireSource(const DiskManagement::DiskModel& model);

// The service appends what matches the pattern to the list, asked with the model's view. What it
// answers is held to the pattern in the model's machine of the side searched, and a contradiction
// is thrown with Code::AnswerContradicted, naming both: an item found twice; a disk or space that
// is not the one that its ID leads to in that machine, or not the one that a pattern of the
// client's numbering names there: for a disk its number or strid (HoldDisksToPattern), for a space
// a name of the listings, a letter, a GUID, a bare number or a strid (HoldSpacesToPattern). Disks
// and spaces are asked for here alone: their requests take a key that only this lookup can make.
// Each answers the model's own disks or spaces of the side searched (model_layout.h): each item
// that the disk manager answered, once held, is the one that its ID leads to there. The pattern is
// sent as typed, and each refusal quotes it as the line shows it.

[[nodiscard]] Common::Error FindSourceDisksByPattern(RemoteAccess& target,
                                                     const DiskManagement::DiskModel& model,
                                                     const Common::TypedValue& pattern,
                                                     std::vector<DiskManagement::ModelDisk>& disks);
[[nodiscard]] Common::Error FindTargetDisksByPattern(RemoteAccess& target,
                                                     const DiskManagement::DiskModel& model,
                                                     const Common::TypedValue& pattern,
                                                     std::uint32_t sourceDiskId,
                                                     std::vector<DiskManagement::ModelDisk>& disks);
[[nodiscard]] Common::Error FindSourceSpacesByPattern(
    RemoteAccess& target, const DiskManagement::DiskModel& model, const Common::TypedValue& pattern,
    std::vector<DiskManagement::ModelSpace>& spaces);
[[nodiscard]] Common::Error FindTargetSpacesByPattern(
    RemoteAccess& target, const DiskManagement::DiskModel& model, const Common::TypedValue& pattern,
    std::uint32_t sourceSpaceId, std::vector<DiskManagement::ModelSpace>& spaces);

/// The model of the view of the machine that the identifier names; an empty one names the target
/// itself. The view is one that disks can have (domains/disk_new_view/disk_model.h): throws
/// DiskManagement::Code::NewViewContradicted otherwise.
DiskManagement::DiskModel DescribeMachine(RemoteAccess& target,
                                          const DiskManagement::ComputerIdentifier& machine);

/// Makes the backup of `sliceUri` the source of `model`, then applies the context: the model as the
/// disk manager answered, which holds its source. Throws the disk manager's failure.
DiskManagement::DiskModel SetBackupSource(RemoteAccess& target, DiskManagement::DiskModel model,
                                          const std::u16string& sliceUri,
                                          const AccessManagement::Logon& credentials,
                                          const std::u16string& archivePassword,
                                          DiskManagement::Context& context);

/// The same on a new model of the target. SetSource is not sent when the view cannot be had.
DiskManagement::DiskModel OpenBackupDiskView(RemoteAccess& target, const std::u16string& sliceUri,
                                             const AccessManagement::Logon& credentials,
                                             const std::u16string& archivePassword,
                                             DiskManagement::Context& context);

}  // namespace CommandLine
