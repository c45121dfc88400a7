#pragma once

#include <list>
#include <string>
#include <vector>

#include "framework/options/multi_archive_option.h"
#include "types/backup_plan.h"

namespace CommandLine {

/// The destinations that a backup passes through.
class StagingOption final : public MultiArchiveOption {
public:
  /// One stage for each "--loc", in the order written. Throws for a location that does not parse.
  std::list<Gtob::Dto::Stage> GetStagingLocations() const;
  /// The location of each of those stages, in their order, as a message quotes it
  /// (LocationOption::ShownValue).
  std::vector<std::u16string> ShowLocations() const;
};

}  // namespace CommandLine
