#include "commands/tapes/pool_rule_options.h"

namespace CommandLine {

void PoolRuleOptions::Read() {
  RewriteRule = ReadPoolRule(Rewrites);
  BackupRule = ReadPoolRule(Backups);
}

PoolReferences PoolRuleOptions::Resolve(RemoteAccess& target) const {
  return ResolveReferences(target, {.Full = Full.Optional(),
                                    .Rewrites = RewriteRule,
                                    .Backups = BackupRule,
                                    .Tapes = Tapes.ValueOr({})});
}

}  // namespace CommandLine
