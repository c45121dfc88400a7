#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "command_shared/sal/hsz_options.h"
#include "framework/addons_common/request_executor.h"
#include "framework/options/hsz_size_option.h"
#include "machine_lookups/size_calculator.h"

// The commands that change the secure zone's place on its disk: they share the options that name
// the disk, the volumes and the reboot, and those that create or resize it share the zone's size.

namespace CommandLine::HszCommand {

class CommonHsz : public RequestExecutorBase {
public:
  explicit CommonHsz(ExecutionContext& context)
    : RequestExecutorBase(context), Options(context.GetOptions()) {}

protected:
  /// What the options turn on, and nothing else.
  OperationSettings GetOperationSettings() const {
    OperationSettings settings;
    Options.FillOperationSettings(settings);
    return settings;
  }

  const HszOptions Options;
};

class ModifyHszSize : public CommonHsz {
public:
  explicit ModifyHszSize(ExecutionContext& context);

protected:
  /// A size with its unit; "unallocated" is none.
  bool IsSizeGiven() const { return Size.GetSize().has_value(); }
  bool IsUnallocated() const { return Size.IsUnallocated(); }

  /// The zone's size as the user asked for it: a size as it stands, or else on the disk of the
  /// operation all its free space, or a size in its sectors, or, without a size, half of what the
  /// volumes of `target` have free (all the disk's free space when no volume was named).
  std::unique_ptr<SizeCalculator> CreateSizeCalculator(
      const DiskManagement::DiskModel& view, const std::vector<std::uint32_t>& target) const;

private:
  HszSizeOption Size;
};

}  // namespace CommandLine::HszCommand
