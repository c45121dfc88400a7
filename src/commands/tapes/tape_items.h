#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/common/shown_value.h"
#include "data/por/unit.h"
#include "framework/host_api/remote_access.h"
#include "framework/options/trivial_option.h"

// The one way in which a tape command finds the tapes, slots and pools that it is given, before
// it sends anything: each name is looked up among the items that the machine lists, what is sent
// is the ID that the machine lists for it, and "named twice" is decided on the items found. A GUID
// names an item in either letter case and with or without braces, as the check of a list reads
// it; any other ID is the ID as written. A tape that no ID is found for is the one whose barcode
// or label that is, and a slot the one of that name.

namespace CommandLine {

enum class TapeItem { Tape, Slot, Pool };

/// The rows of the items that `names` name, one for each name in their order. Throws
/// Code::RowNotFound, naming the option and the name, for a name that no item answers to;
/// Code::InvalidValue, listing them, for a barcode, label or name that several items share;
/// Code::AnswerContradicted, listing them, where several items carry one ID; and
/// Code::InvalidArgument, naming both, where two names find one item. Each name is looked up as
/// typed and quoted as the line shows it.
std::vector<Por::Unit> FindTapeItems(RemoteAccess& target, TapeItem kind, std::string_view option,
                                     std::span<const Common::TypedValue> names);

/// The IDs of those items, as the machine lists them.
std::vector<std::u16string> ResolveTapeItems(RemoteAccess& target, TapeItem kind,
                                             std::string_view option,
                                             std::span<const Common::TypedValue> names);

/// The same, for one name.
std::u16string ResolveTapeItem(RemoteAccess& target, TapeItem kind, std::string_view option,
                               const Common::TypedValue& name);

}  // namespace CommandLine
