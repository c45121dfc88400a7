#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domains/disk_new_view/disk_model.h"
#include "framework/host_api/option_source.h"
#include "framework/options/bool_options.h"
#include "framework/options/credentials_option.h"
#include "framework/options/value_options.h"
#include "framework/utils/operation_settings.h"
#include "types/disk.h"

namespace CommandLine {

/// A volume number as the user typed it.
struct TypedVolumeNumber {
  std::uint32_t Number = 0;
  /// As it was written, for messages: "7" or "1-7".
  std::u16string Text;
};

/// Volume numbers as the user typed them.
struct TypedVolumeNumbers {
  std::vector<TypedVolumeNumber> Numbers;
  /// They count the volumes of the disk from 1, as "all" does, rather than name their numbers.
  bool ArePositions = false;
  /// They are "all" the disk's volumes, of which the zone is none.
  bool AreAll = false;
};

/// The options that every secure-zone command takes, and what they name on the machine's disks:
/// the disk that holds the zone or is to, and the spaces that give it room or take back its room.
class HszOptions {
public:
  explicit HszOptions(OptionSource& source);

  /// Throws Code::HszDiskNotGiven without "--disk".
  void Validate() const;
  bool IsVolumeOptionMissing() const { return !Volume.IsGiven(); }
  bool IsDiskGiven() const { return Disk.IsGiven(); }
  /// Whether the reboot that the change needs is left for later.
  bool IsOptionGivenAndEnabled() const { return Later.IsEnabled(); }
  /// Turns on what the user turned on, and leaves the rest as it is.
  void FillOperationSettings(OperationSettings& settings) const;
  std::u16string GetPassword() const { return Password.ValueOr({}); }

  /// The number, as users type it, of the disk given, or else of the disk that holds the end of
  /// the zone. Throws Code::HszNotFound or Code::DiskNotFound.
  std::uint32_t FindDiskWithHSZ(const DiskManagement::DiskModel& view) const;
  /// For a command that changes the zone there is: the disk given must be the zone's. Throws
  /// Code::HszNotOnDisk. A machine without a zone is left for the planner to refuse.
  void RequireZoneOnDisk(const DiskManagement::DiskModel& view) const;
  /// The number that the volume carries. A position counts the volumes of the disk from 1; one
  /// past them throws Code::InvalidVolumeNumber.
  static std::uint32_t GetVolumeNumber(const DiskManagement::ModelMachine& machine,
                                       std::uint32_t diskNumber, std::uint32_t typed,
                                       bool isPosition);
  /// The numbers of plain volume numbers and of pairs on the disk, or the places of "all" the
  /// volumes that the machine shows on it. A pair for another disk throws
  /// Code::InvalidVolumeNumber; a letter, a GUID or a name, which these commands do not take, and
  /// "all" beside anything, Code::InvalidParameterValue.
  static TypedVolumeNumbers CollectVolumeNumbers(const std::vector<VolumeVariant>& volumes,
                                                 const DiskManagement::ModelMachine& machine,
                                                 std::uint32_t diskNumber);
  /// Those of "--volume", on the disk of the operation in the view; none without it.
  TypedVolumeNumbers GetVolumeNumbers(const DiskManagement::DiskModel& view) const;
  /// The IDs of the volumes named by "--volume", in its order, where "all" leaves out the zone; a
  /// number that no volume of the disk carries throws Code::InvalidVolumeNumber. Without "--volume"
  /// and with `unallocated`, the IDs of the unallocated spaces of the disk's group. Throws the
  /// planner's Code::BadView for a view without a target.
  std::vector<std::uint32_t> ResolveTarget(const DiskManagement::DiskModel& view,
                                           bool unallocated) const;

private:
  DiskOption Disk{"disk"};
  VolumeListOption Volume{"volume"};
  PasswordOption Password{"password"};
  SwitchOption Reboot{"reboot"};
  SwitchOption Later{"later"};
  SwitchOption SilentMode{"silent_mode"};
  OssNumbersOption OssNumbers;
};

}  // namespace CommandLine
