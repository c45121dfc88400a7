#pragma once

#include <list>
#include <string>
#include <vector>

#include "framework/options/multi_archive_option.h"
#include "types/backup_plan.h"

namespace CommandLine {

/// A stage's archive and location as a message quotes them: as the line shows what was typed
/// (ArchiveOption::ShowArchiveName, LocationOption::ShownValue).
struct ShownStage {
  std::u16string Archive;
  std::u16string Location;
  /// The archive's name as typed, where the backup reads Archive from it as a template of the
  /// service's ("etc [web]" as "etc %web%"); empty where it reads the name as it stands.
  std::u16string Template = {};
};

/// The destinations that a backup passes through.
class StagingOption final : public MultiArchiveOption {
public:
  /// One stage for each "--loc", in the order written. Throws for a location that does not parse.
  std::list<Gtob::Dto::Stage> GetStagingLocations() const;
  /// Each of those stages as a message quotes it, in their order.
  std::vector<ShownStage> ShowStages() const;
};

}  // namespace CommandLine
