#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "migration/disk_mapping.h"
#include "migration/vm_target_options.h"

// The recovery of a disk backup into a virtual machine, as the command hands it over, and the
// steps that the planning of it and the conversion of an archive share.

namespace MigrationManagement {

/// A recovery into a virtual machine as planned: its parameters, and the model of the view in
/// which the disk manager planned it, which the request carries to the migration service.
struct VmRecovery {
  VMRestoreParameters Parameters;
  std::optional<DiskManagement::DiskModel> Planned;
};

/// One recovery: the machine that it goes into, its disks, and its common options.
struct MigrationRestorePlan {
  VmTargetOptions VmOptions;
  DiskRestoreOptionsWrapper DiskOptions;
  CommonRestoreOptions CommonOptions;
};

/// Shares the records; `shownMachine` is the machine that the options name, as the line shows it.
MigrationRestorePlan MakeRestoreContext(VmRestoreOptions vmOptions, std::u16string shownMachine,
                                        DiskRestoreOptions diskOptions,
                                        CommonRestoreOptions commonOptions);

/// The backup that the options name.
DiskManagement::ComputerIdentifier MakeSourceIdentifier(const SourceOptions& source);

/// The model of a view of the target whose source is the backup, with the context applied to it.
DiskManagement::DiskModel OpenSourceView(const SourceOptions& source,
                                         DiskManagement::Context& context, RemoteAccess& target);
/// The model of the view of the machine that the identifier names; an empty one names the target.
DiskManagement::DiskModel GetTargetView(RemoteAccess& target,
                                        const DiskManagement::ComputerIdentifier& machine);

/// The configuration of a new machine for the backed-up one, with one processor and the
/// platform's default memory where the description gives none.
VMConfiguration BuildVmConfiguration(const DiskManagement::ModelMachine& source,
                                     std::uint16_t vmType, const Version& host, VMInfo& backup);

ConvertArchiveParameters BuildConvertArchiveParameters(MigrationRestorePlan& plan,
                                                       RemoteAccess& target);

/// The job of the migration service's call, with the job settings of the common options. The
/// recovery's parameters receive the service's answer and must live until the job has run. A
/// refusal is returned, and the job stays null.
[[nodiscard]] Common::Error PrepareVmRestoreJob(const MigrationRestorePlan& plan,
                                                VmRecovery& recovery, RemoteAccess& target,
                                                std::unique_ptr<Binding::Job>& job);
[[nodiscard]] Common::Error PrepareConvertArchiveJob(const MigrationRestorePlan& plan,
                                                     const ConvertArchiveParameters& parameters,
                                                     RemoteAccess& target,
                                                     std::unique_ptr<Binding::Job>& job);

/// Plans the recovery: opens the backup, makes the configuration of the machine, creates the
/// machine where it is to be made by configuration path and does not exist, opens its disks and
/// maps the backup onto them as the options say, or has the disk manager do so. Every failure is
/// thrown, and what was planned before it stays. Before a machine is made, the sources are held to
/// the backup and the targets to the disks that the configuration gives the machine (blank,
/// numbered by their indexes), so that what the options name wrongly is refused with nothing
/// made; a refusal that still comes after it was made, from the disk manager, says that the
/// machine is left, over the refusal, whose code it keeps.
VmRecovery BuildVmRestoreParameters(MigrationRestorePlan& plan, RemoteAccess& target);

/// Creates the machine when the options name it by configuration path and it is not found.
void CreatePlaceholderVm(VmTargetOptions& options, VMConfiguration& configuration,
                         RemoteAccess& target);

}  // namespace MigrationManagement
