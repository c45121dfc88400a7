#pragma once

#include "framework/options/keyword_option.h"
#include "types/migration_restore.h"

namespace CommandLine {

/// The words of --recovery_mode, in the order in which its error lists them.
inline constexpr Keyword<MigrationManagement::RecoverModes> RecoverModeKeywords[] = {
    {u"auto", MigrationManagement::RecoverModes::Auto},
    {u"full", MigrationManagement::RecoverModes::Full},
    {u"incremental", MigrationManagement::RecoverModes::Incremental},
    {u"incremental_with_snapshot", MigrationManagement::RecoverModes::IncrementalWithSnapshot},
};

/// "--recovery_mode={auto|full|incremental|incremental_with_snapshot}", in any letter case. It has
/// no default: a command that is not given it sends nothing of it. Any other text, the empty one
/// too, is Code::InvalidValue with the four words.
struct RecoverModeOption final : ListedKeywordOption<RecoverModeKeywords> {
  RecoverModeOption() : ValueOption("recovery_mode") {}
};

}  // namespace CommandLine
