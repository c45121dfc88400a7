#include "base/common/format.h"
#include "command_shared/sal/hsz.h"
#include "command_shared/sal/hsz_error_codes.h"
#include "commands/hsz/common_hsz.h"
#include "commands/hsz/executors.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/view_factory.h"
#include "framework/options/value_options.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/reads_before_work.h"
#include "messages/hsz_commands.h"
#include "messages/parameters.h"

namespace CommandLine {
namespace {

/// Shows the zone's size and free space, after it has been resized when a size is given.
class ResizeHszCommand final : public HszCommand::ModifyHszSize {
public:
  explicit ResizeHszCommand(ExecutionContext& context) : ModifyHszSize(context) {
    Consume(context.GetOptions(), SizeMeasure);
    // All the free space of the disk could shrink the zone as well as grow it, which nobody asks
    // for by that word.
    if (IsUnallocated())
      throw Common::Error(Code::InvalidParameterValue,
                          Format(Msg::ValueInvalidForParameter, u"unallocated", u"hsz_size"));
  }

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const std::unique_ptr<Sal::Hsz> zone = ReadBeforeWork(Msg::ZoneChangeInterrupted, [&] {
      std::unique_ptr<Sal::Hsz> found = Sal::CreateHsz(target);
      // A disk that does not hold the zone is refused also where the zone is only shown.
      if (!IsSizeGiven() && Options.IsDiskGiven())
        Options.RequireZoneOnDisk(Sal::GetHszView(target));
      return found;
    });
    if (IsSizeGiven()) {
      std::vector<std::uint32_t> ids;
      std::uint64_t size = 0;
      const DiskManagement::DiskModel view = ReadBeforeWork(Msg::ZoneChangeInterrupted, [&] {
        DiskManagement::DiskModel read = Sal::GetHszView(target);
        Options.RequireZoneOnDisk(read);
        ids = Options.ResolveTarget(read, true);
        size = CreateSizeCalculator(read, ids)->Calculate();
        return read;
      });
      zone->Resize(size, ids, view, GetOperationSettings(), Options.IsOptionGivenAndEnabled(),
                   handler);
    }
    PrintZoneSpace(*zone);
  }

private:
  void PrintZoneSpace(Sal::Hsz& zone) const {
    const Utils::SizeMeasureUnit unit = SizeMeasure.ValueOr(Utils::SizeMeasureUnit::Megabytes);
    const std::uint64_t sectorSize =
        unit == Utils::SizeMeasureUnit::Sectors ? zone.GetSectorSize() : 0;
    const std::uint64_t size = zone.GetSize();
    const std::uint64_t free = zone.GetFreeSpace();
    GetViewFactory().CreateTextView()->Write(
        OwnText(Format(Msg::HszSize, Utils::SizeToString(size, unit, sectorSize)) + u'\n' +
                Format(Msg::HszFreeSpace, Utils::SizeToString(free, unit, sectorSize)) + u'\n'));
  }

  SizeMeasureUnitOption SizeMeasure{"size_measure"};
};

}  // namespace

constexpr ExecutorEntry ResizeHszExecutor = ExecutorOf<ResizeHszCommand, [] {
  return ExecutorInfo{.Name = "ResizeHSZExecutor",
                      .Words = {"resize", "hsz"},
                      .Description = Msg::ResizeHszDescription,
                      .Parameters = Msg::ResizeHszParameters,
                      .Further = "volume"};
}>();

}  // namespace CommandLine
