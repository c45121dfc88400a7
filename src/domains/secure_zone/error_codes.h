#pragma once

#include "base/common/error.h"

/// The codes of the secure-zone planner. Callers and scripts test them, so they never change.
namespace DiskManagement::Code {

inline constexpr Common::ErrorCode BadView = 0x952711;
inline constexpr Common::ErrorCode NoZone = 0x952712;
inline constexpr Common::ErrorCode ZoneExists = 0x952713;
inline constexpr Common::ErrorCode BadGroupId = 0x952714;
inline constexpr Common::ErrorCode NoVolumesSelected = 0x952715;
inline constexpr Common::ErrorCode VolumesNotFound = 0x952716;
inline constexpr Common::ErrorCode BadParameters = 0x952717;
inline constexpr Common::ErrorCode NoFreeSpace = 0x952718;
inline constexpr Common::ErrorCode NonBasicDisk = 0x952719;
inline constexpr Common::ErrorCode ZoneTooSmall = 0x95271A;
inline constexpr Common::ErrorCode ZoneTooLarge = 0x95271B;
/// Neither the unallocated space nor the volumes that may give room make the size asked.
inline constexpr Common::ErrorCode SizeUnavailable = 0x95271C;
/// Smaller than what the zone holds.
inline constexpr Common::ErrorCode SizeBelowData = 0x95271D;
/// The disk manager answered what cannot be so: a list of another length, a strid left empty.
inline constexpr Common::ErrorCode MalformedAnswer = 0x95271E;
/// The disk manager takes two disks or volumes of one view for one object.
inline constexpr Common::ErrorCode SameObject = 0x95271F;
/// The disk manager gives a disk an identifier that it then takes for another disk, or for none.
inline constexpr Common::ErrorCode Contradiction = 0x952720;
/// The disk manager gives the zone's label to a space that no zone can be.
inline constexpr Common::ErrorCode LabelledNoZone = 0x952721;

}  // namespace DiskManagement::Code
