#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "domains/disk_new_view/disk_model.h"
#include "framework/utils/size.h"
#include "types/disk.h"

// The size of the secure zone in bytes, as the user asked for it: a size, a size in the sectors of
// its disk, about half of the free space of some volumes, or all the free space of its disk. All
// but the first read the target of the model of a view (domains/disk_new_view/disk_model.h). They
// throw the lookups' errors, and may be asked again.

namespace CommandLine {

/// 50 MiB: no zone is smaller.
inline constexpr std::uint64_t MinimalZoneSize = 52428800;

class SizeCalculator {
public:
  SizeCalculator() = default;
  SizeCalculator(const SizeCalculator&) = delete;
  SizeCalculator& operator=(const SizeCalculator&) = delete;
  virtual ~SizeCalculator() = default;

  virtual std::uint64_t Calculate() const = 0;
};

/// The size as it is; one in sectors is 0.
std::unique_ptr<SizeCalculator> CreateFixedSpecifiedSizeCalculator(Utils::Size size);
/// In the sectors of the disk of that number.
std::unique_ptr<SizeCalculator> CreateSectorSpecifiedSizeCalculator(DiskManagement::DiskModel view,
                                                                    std::uint32_t diskNumber,
                                                                    Utils::Size size);
/// Halfway between the least size and the free space of the volumes of those IDs, which the caller
/// keeps for as long as the calculator lives. IDs that name no space add nothing.
std::unique_ptr<SizeCalculator> CreateAverageSizeCalculator(
    DiskManagement::DiskModel view, const std::vector<std::uint32_t>& spaceIds);
/// All the free space of the disk's group, and at least the least size. Throws
/// Code::NoUnallocatedSize when no group holds the disk.
std::unique_ptr<SizeCalculator> CreateAllUnallocatedSpaceSizeCalculator(
    DiskManagement::DiskModel view, std::uint32_t diskNumber);

}  // namespace CommandLine
