#include "commands/tapes/pool_rule_options.h"

#include "commands/tapes/tape_items.h"

namespace CommandLine {

void PoolRuleOptions::Read() {
  RewriteRule = ReadPoolRule(Rewrites);
  BackupRule = ReadPoolRule(Backups);
}

PoolReferences PoolRuleOptions::Resolve(RemoteAccess& target) const {
  PoolReferences found{.Rewrites = RewriteRule, .Backups = BackupRule};
  if (Full.IsGiven())
    found.Full = ResolveTapeItem(target, TapeItem::Pool, "full", Full.Typed());
  // A rule's pool is the second of its values.
  if (found.Rewrites)
    found.Rewrites->PoolID =
        ResolveTapeItem(target, TapeItem::Pool, "rewrites", Rewrites.TypedAt(1));
  if (found.Backups)
    found.Backups->PoolID = ResolveTapeItem(target, TapeItem::Pool, "backups", Backups.TypedAt(1));
  if (const auto tapes = Tapes.TypedValues(); tapes && !tapes->empty())
    found.Tapes = ResolveTapeItems(target, TapeItem::Tape, "tapes", *tapes);
  return found;
}

}  // namespace CommandLine
