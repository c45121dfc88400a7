#include "commands/hsz/common_hsz.h"

namespace CommandLine::HszCommand {

ModifyHszSize::ModifyHszSize(ExecutionContext& context) : CommonHsz(context) {
  Consume(context.GetOptions(), Size);
}

std::unique_ptr<SizeCalculator> ModifyHszSize::CreateSizeCalculator(
    const DiskManagement::DiskModel& view, const std::vector<std::uint32_t>& target) const {
  if (Size.HasAbsoluteSize())
    return CreateFixedSpecifiedSizeCalculator(*Size.GetSize());
  const std::uint32_t disk = Options.FindDiskWithHSZ(view);
  if (Size.IsUnallocated())
    return CreateAllUnallocatedSpaceSizeCalculator(view, disk);
  if (Size.HasSizeInSectors())
    return CreateSectorSpecifiedSizeCalculator(view, disk, *Size.GetSize());
  if (Options.IsVolumeOptionMissing())
    return CreateAllUnallocatedSpaceSizeCalculator(view, disk);
  return CreateAverageSizeCalculator(view, target);
}

}  // namespace CommandLine::HszCommand
