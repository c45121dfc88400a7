#pragma once

#include <memory>
#include <vector>

#include "base/common/error.h"
#include "framework/host_api/execution_context.h"
#include "framework/host_api/option_source.h"
#include "types/backup_plan.h"

namespace Core {
class AddonSource;
}

namespace CommandLine::BackupCommand {

/// What another add-on may contribute to a disk backup: options of its own, read when the command
/// is made, and written into the plan when its arguments are built. An add-on offers it through
/// its dynamic caster.
class OptionsExtension {
public:
  OptionsExtension() = default;
  OptionsExtension(const OptionsExtension&) = delete;
  OptionsExtension& operator=(const OptionsExtension&) = delete;
  virtual ~OptionsExtension() = default;

  [[nodiscard]] virtual Common::Error ConsumeOptions(OptionSource& source) = 0;
  /// `settings` and `source` are the plan's, which the extension may change.
  [[nodiscard]] virtual Common::Error ApplyOptions(Gtob::Dto::ProtectionOptions& settings,
                                                   Gtob::Dto::ProtectionSet& source) = 0;
};

/// One extension that stands for all those that the host's add-ons offer, in the order in which
/// the host lists them. Each call goes to them in turn, and the first failure ends it.
class MasterBackupOptionsExtension final : public OptionsExtension {
public:
  /// The extensions stay their add-ons'.
  explicit MasterBackupOptionsExtension(std::vector<OptionsExtension*> extensions)
    : Extensions(std::move(extensions)) {}

  Common::Error ConsumeOptions(OptionSource& source) override;
  Common::Error ApplyOptions(Gtob::Dto::ProtectionOptions& settings,
                             Gtob::Dto::ProtectionSet& source) override;

private:
  std::vector<OptionsExtension*> Extensions;
};

std::unique_ptr<OptionsExtension> CreateMasterBackupOptionsExtension(
    const Core::AddonSource& addons);

/// The extensions of the host's add-ons for a command that reads nothing of what they report: no
/// add-on here offers one that fails. They read their options when it is made.
class UncheckedOptionsExtension {
public:
  explicit UncheckedOptionsExtension(ExecutionContext& context);

  /// Lets them write into the plan's settings and source.
  void ApplyTo(Gtob::Dto::ProtectionPlan& plan) const;

private:
  const std::unique_ptr<OptionsExtension> Extension;
};

}  // namespace CommandLine::BackupCommand
