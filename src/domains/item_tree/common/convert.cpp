/*
 * Turns the units of a view into items and item types, looking up each property by name. An Error
 * raised while reading is wrapped in Code::MalformedUnit, so callers see one code with the cause
 * nested. The item readers share ReadFields and differ in the attributes: one copies them for the
 * item alone, the other keeps them in a buffer that passes from row to row.
 */
#include "domains/item_tree/common/convert.h"

#include <atomic>

#include "base/common/text_conversion.h"
#include "data/por/copy.h"
#include "definitions/types/item_key/item_key_unit.h"
#include "domains/item_tree/items/error_codes.h"
#include "messages/item_hierarchy.h"

namespace Gtob::Gxt {

using Common::Error;

namespace {

const std::u16string& ReadText(const Por::Unit& unit, Por::Name name) {
  return unit.GetProperty(name).As<std::u16string>();
}

Por::SharedUnit CopyOptional(const Por::Unit& unit, Por::Name name) {
  const Por::Unit* value = unit.FindProperty(name);
  // Copied once, into its place.
  return value ? std::make_shared<const Por::Unit>(*value) : nullptr;
}

}  // namespace

Item Unit2Item(const Por::Unit& unit) {
  Item item;
  Unit2Item(unit, item);
  return item;
}

/// Every field but the attributes.
void ReadFields(const Por::Unit& unit, Item& item) {
  ReadItemKeyFromUnit(unit.GetProperty("ID"), item.ID);
  item.PathElement = ReadText(unit, "PathElement");
  item.DisplayedName = ReadText(unit, "DisplayedName");
  if (const Por::Unit* parents = unit.FindProperty("Parents"))
    item.Parents = ReadItemKeyList(*parents);
}

void Unit2Item(const Por::Unit& unit, Item& item) try {
  ReadFields(unit, item);
  item.Attributes = CopyOptional(unit, "Attributes");
} catch (const Error& cause) {
  throw Error(Code::MalformedUnit, Msg::CannotInitializeFromUnit).SetNested(cause);
}

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer follows no fence, so under it the attributes are always copied anew.
constexpr bool ReuseWhenFree = false;
#else
constexpr bool ReuseWhenFree = true;
#endif

void Unit2Item(const Por::Unit& unit, Item& item, std::shared_ptr<Por::Unit>& kept) try {
  // Letting go first matters when the same item is read again: its share would keep the count of
  // `kept` at 2, and every row would be copied anew. It also leaves a row without attributes with
  // null, not those of the row before.
  item.Attributes = nullptr;
  ReadFields(unit, item);
  const Por::Unit* value = unit.FindProperty("Attributes");
  if (!value)
    return;
  // A count of 1 means that `kept` is the sole owner. If a consumer still holds the item of the
  // row before, the count is 2 and this row gets memory of its own, so what that consumer reads
  // stays unchanged.
  if (ReuseWhenFree && kept && kept.use_count() == 1) {
    // Whoever held them last has let go of them, and what it read of them comes before this.
#if !defined(__SANITIZE_THREAD__)
    std::atomic_thread_fence(std::memory_order_acquire);
#endif
    Por::Util::CopyOver(*kept, *value);
  } else {
    kept = std::make_shared<Por::Unit>(*value);
  }
  item.Attributes = kept;
} catch (const Error& cause) {
  throw Error(Code::MalformedUnit, Msg::CannotInitializeFromUnit).SetNested(cause);
}

ItemType Unit2Type(const Por::Unit& unit) try {
  const std::u16string_view id = ReadText(unit, "ID");
  ItemType type;
  // The ID ends at its first null character: "ab\0\0" gives "ab". Without one, find gives npos and
  // substr takes the whole text.
  type.ID = Common::Utf16ToUtf8(id.substr(0, id.find(u'\0')));
  if (const Por::Unit* parents = unit.FindProperty("ParentTypes"))
    type.ParentTypes = ReadItemTypeIDList(*parents);
  type.Extensions = CopyOptional(unit, "Extensions");
  return type;
} catch (const Error& cause) {
  throw Error(Code::MalformedUnit, Msg::CannotInitializeFromUnit).SetNested(cause);
}

std::optional<Error> ReadErrorItemInfo(const Item& item) {
  return item.FindAttribute<Error>("ErrorItemInfo");
}

void ThrowIfErrorItem(const Item& item, Common::ErrorLocation location) {
  if (const std::optional<Error> cause = ReadErrorItemInfo(item))
    throw Error(Code::ErrorItem, Msg::AbortedOnErrorItem, location).SetNested(*cause);
}

}  // namespace Gtob::Gxt
