#pragma once

#include <optional>

#include "commands/tapes/pool_settings.h"
#include "framework/host_api/remote_access.h"
#include "framework/options/composite_option.h"
#include "framework/options/value_options.h"
#include "types/removable_storage.h"

// The options by which the commands that make and edit tape pools set what a pool does with its
// tapes: when they leave it and for which pool, whether it takes new ones, and those to move in.

namespace CommandLine {

/// "--rewrites", "--backups", "--full", "--replenishable" and "--tapes", taken as one consumer
/// among the command's own options, in any order and in the one pass with them, so that the first
/// option written that is wrong is the one refused.
class PoolRuleOptions final : public UnorderedCompositeOption {
public:
  PoolRuleOptions() { Add(Rewrites, Backups, Full, Replenishable, Tapes); }

  /// Reads the two rules, once the options are consumed. Throws as ReadPoolRule does.
  void Read();
  /// What the pools and the tapes named are on the machine, each by the ID that it lists, found
  /// before anything changes (see PoolReferences); the rules must have been read.
  PoolReferences Resolve(RemoteAccess& target) const;

  PoolRuleOption Rewrites{"rewrites"};
  PoolRuleOption Backups{"backups"};
  TextOption Full{"full"};
  ReplenishableOption Replenishable;
  TextListOption Tapes{"tapes", IfEmpty::Keep, Repeats::Refuse};
  std::optional<RemovableStorageManagement::MediaMovingRule> RewriteRule;
  std::optional<RemovableStorageManagement::MediaMovingRule> BackupRule;
};

}  // namespace CommandLine
