#pragma once

#include "commands/restore/common/common_restore_option_set.h"
#include "framework/addons_common/request_executor.h"

namespace CommandLine::RestoreCommand {

/// The base of the recover commands. It reads the options that they share. A command reads its own
/// after these, and then calls `CommonOptions.Validate()` if it recovers from an archive.
class CommonRestoreCommand : public RequestExecutorBase {
protected:
  explicit CommonRestoreCommand(ExecutionContext& context)
    : RequestExecutorBase(context), CommonOptions(context.GetOptions()) {}

  const CommonRestoreOptionSet CommonOptions;
};

}  // namespace CommandLine::RestoreCommand
