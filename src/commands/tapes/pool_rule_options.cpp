#include "commands/tapes/pool_rule_options.h"

#include "commands/tapes/tape_items.h"

namespace CommandLine {

void PoolRuleOptions::Read() {
  RewriteRule = ReadPoolRule(Rewrites);
  BackupRule = ReadPoolRule(Backups);
}

PoolReferences PoolRuleOptions::Resolve(RemoteAccess& target) const {
  return ResolveReferences(
      target, {.Full = Full.TypedOptional(),
               .Rewrites = RewriteRule,
               .Backups = BackupRule,
               .Tapes = Tapes.TypedTexts(),
               .ShownFull = Full.IsGiven() ? Full.Shown().GetText() : std::u16string(),
               .ShownRewrites = RewriteRule ? Rewrites.ShownAt(1).GetText() : std::u16string(),
               .ShownBackups = BackupRule ? Backups.ShownAt(1).GetText() : std::u16string(),
               .ShownTapes = ShowEach(Tapes)});
}

}  // namespace CommandLine
