#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/host_api/remote_access.h"
#include "framework/options/value_options.h"
#include "types/removable_storage.h"

// What the commands that make and edit tape pools share: the rules by which tapes leave a pool,
// the move of tapes into a pool, and finding a pool by its name.

namespace CommandLine {

inline constexpr Common::Guid MoveTapesToPoolCommandId =
    Common::MakeGuid("0AE17B52-62C0-4847-8B8C-87594DB2D672");

/// "--rewrites=NUMBER,POOL_GUID" and "--backups=...": after NUMBER events a tape moves to the pool.
struct PoolRuleOption final : FixedListOption {
  explicit PoolRuleOption(std::string_view name) : FixedListOption(name, 2) {}
};

/// Nothing when the option was not given. Throws Code::InvalidValue, naming the value and the
/// option, unless it is an unsigned decimal number below 2^32 and a pool.
std::optional<RemovableStorageManagement::MediaMovingRule> ReadPoolRule(
    const PoolRuleOption& option);

/// "true" or "false" in any letter case; bare, or with an empty value, it is true.
bool ConvertReplenishable(std::u16string_view text, const Common::ShownOnAsking& shown);

struct ReplenishableOption final : ValueOption<bool, ConvertReplenishable> {
  ReplenishableOption() : ValueOption("replenishable", IfEmpty::Keep) {}
};

/// "--id=GUID" or "--name=NAME": the pool that a command changes.
struct PoolChoice {
  /// Throws Code::MissingParameter for neither, and Code::ExclusiveIdAndName for both.
  void Validate() const;
  /// The ID of the pool of that ID, as the machine lists it, or that of the only pool of the
  /// name.
  std::u16string Resolve(RemoteAccess& target) const;
  /// The pool's row in the machine's report, found by its name or its ID (see FindPoolByName and
  /// FindTapeItems).
  Por::Unit Read(RemoteAccess& target) const;

  TextOption Id{"id"};
  TextOption Name{"name"};
};

/// The row of the only pool of that name on the machine, which has an ID. Throws
/// Code::InvalidValue, naming the name, when there is none or there are several (listing their
/// IDs); Code::AnswerContradicted for a row of another name; and the report's failure.
Por::Unit FindPoolByName(RemoteAccess& target, const Common::TypedValue& name);

/// The row of the pool of that ID. Throws Code::RowNotFound for none, and
/// Code::AnswerContradicted for several or for a row of another ID.
Por::Unit ReadPool(RemoteAccess& target, std::u16string_view id);

/// What a pool's settings and tapes name, found on the machine before anything changes, each pool
/// and tape by the ID that the machine lists for it: the service would store a pool that is not
/// there as it stands, and would make or rename a pool before it finds a tape that is not there.
/// The lookup throws as FindTapeItems does, naming the option.
struct PoolReferences {
  std::optional<std::u16string> Full;
  std::optional<RemovableStorageManagement::MediaMovingRule> Rewrites;
  std::optional<RemovableStorageManagement::MediaMovingRule> Backups;
  std::vector<std::u16string> Tapes = {};
};

}  // namespace CommandLine
