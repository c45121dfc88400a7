#include "machine_lookups/size_calculator.h"

#include <algorithm>

#include "machine_lookups/disk_error_codes.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "messages/disk_volume_lookup.h"

namespace CommandLine {
namespace {

class FixedSpecifiedSizeCalculator final : public SizeCalculator {
public:
  explicit FixedSpecifiedSizeCalculator(Utils::Size size) : Requested(size) {}

  std::uint64_t Calculate() const override { return Utils::SizeToBytes(Requested, 0); }

private:
  const Utils::Size Requested;
};

class SectorSpecifiedSizeCalculator final : public SizeCalculator {
public:
  SectorSpecifiedSizeCalculator(DiskManagement::DiskModel view, std::uint32_t diskNumber,
                                Utils::Size size)
    : View(std::move(view)), DiskNumber(diskNumber), Requested(size) {}

  std::uint64_t Calculate() const override {
    return Utils::SizeToBytes(Requested,
                              GetSectorSize(View, DiskNumber, DiskManagement::Side::Target));
  }

private:
  const DiskManagement::DiskModel View;
  const std::uint32_t DiskNumber;
  const Utils::Size Requested;
};

class AverageSizeCalculator final : public SizeCalculator {
public:
  AverageSizeCalculator(DiskManagement::DiskModel view, const std::vector<std::uint32_t>& spaceIds)
    : View(std::move(view)), SpaceIds(spaceIds) {}

  std::uint64_t Calculate() const override {
    std::uint64_t free = 0;
    for (const std::uint32_t id : SpaceIds) {
      if (const FoundSpace space = View.Layout().SpaceOfId(id))
        free += space->Room() + space->GivableBytes();
    }
    return std::max((free + MinimalZoneSize) / 2, MinimalZoneSize);
  }

private:
  const DiskManagement::DiskModel View;
  const std::vector<std::uint32_t>& SpaceIds;
};

class AllUnallocatedSpaceSizeCalculator final : public SizeCalculator {
public:
  AllUnallocatedSpaceSizeCalculator(DiskManagement::DiskModel view, std::uint32_t diskNumber)
    : View(std::move(view)), DiskNumber(diskNumber) {}

  std::uint64_t Calculate() const override {
    const ModelMachine& target = View.Layout();
    const std::optional<ModelGroup> group =
        FindGroupByDiskID(target, GetDiskID(target, DiskNumber));
    if (!group)
      throw Common::Error(Code::NoUnallocatedSize, Msg::UnallocatedSizeUnavailable);
    std::uint64_t free = 0;
    for (const ModelSpace& space : group->Spaces())
      free += space.Room();
    return std::max(free, MinimalZoneSize);
  }

private:
  const DiskManagement::DiskModel View;
  const std::uint32_t DiskNumber;
};

}  // namespace

std::unique_ptr<SizeCalculator> CreateFixedSpecifiedSizeCalculator(Utils::Size size) {
  return std::make_unique<FixedSpecifiedSizeCalculator>(size);
}

std::unique_ptr<SizeCalculator> CreateSectorSpecifiedSizeCalculator(DiskManagement::DiskModel view,
                                                                    std::uint32_t diskNumber,
                                                                    Utils::Size size) {
  return std::make_unique<SectorSpecifiedSizeCalculator>(std::move(view), diskNumber, size);
}

std::unique_ptr<SizeCalculator> CreateAverageSizeCalculator(
    DiskManagement::DiskModel view, const std::vector<std::uint32_t>& spaceIds) {
  return std::make_unique<AverageSizeCalculator>(std::move(view), spaceIds);
}

std::unique_ptr<SizeCalculator> CreateAllUnallocatedSpaceSizeCalculator(
    DiskManagement::DiskModel view, std::uint32_t diskNumber) {
  return std::make_unique<AllUnallocatedSpaceSizeCalculator>(std::move(view), diskNumber);
}

}  // namespace CommandLine
