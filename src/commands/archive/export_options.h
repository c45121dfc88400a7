#pragma once

#include "command_shared/sal/archive_info.h"
#include "framework/host_api/remote_access.h"
#include "framework/options/archive_option.h"
#include "framework/options/bool_options.h"
#include "framework/options/speed_option.h"
#include "types/archive_operations.h"

// What "export archive" and "export backup" share: the archive to copy from, the new archive to
// copy to, and the settings of the copy.

namespace CommandLine {

/// An export names the backups or archives that it copies, and copies them into a new archive.
inline constexpr Common::Guid ExportPlanCommandId =
    Common::MakeGuid("988327D2-A4E0-447E-94FC-70DD3B67B5BD");

/// What is not given of the target is the source's. Throws for a source without a location, for a
/// target that is no absolute path or address, and for a target name that ends in a digit.
struct ExportOptions {
  explicit ExportOptions(OptionSource& source);

  /// Everything but the sources, which the command puts in first: the target archive takes the
  /// settings of the archive of the first of them, which are named as `sources` says, and the copy
  /// the machine's backup settings.
  void ApplyToPlan(RemoteAccess& target, DMS::ExportPlan& plan, ArchiveNamed sources) const;

  CommonArchiveOption Source;
  SourceBasedArchiveOption Target{Source, SourceBasedArchiveOption::RawName::OwnOrSource};
  CataloginOption Cataloging;
  BoolOption CacheFiles{"cache_files"};
  SpeedOption HddSpeed{"hdd_speed"};
  SpeedOption NetworkSpeed{"network_speed"};
};

}  // namespace CommandLine
