#include "commands/tapes/tape_items.h"

#include <optional>

#include "base/common/format.h"
#include "base/common/one_answer.h"
#include "commands/tapes/tape_cells.h"
#include "data/por/constraints.h"
#include "framework/report_reading/report_reading.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/item_ids.h"
#include "framework/utils/named_once.h"
#include "messages/report_reads.h"
#include "messages/tape_commands.h"
#include "types/removable_storage.h"

namespace CommandLine {
namespace {

using namespace RemovableStorageManagement::Plain;
using Common::Error;

/// How the items of a kind are listed and named.
struct ItemKind {
  std::u16string_view TypeName;
  Common::MessageId Word;
  Common::MessageId NamedTwice;
  std::optional<std::u16string_view> (*IdOf)(const Por::Unit& row);
  /// Whether the row has `name` as a name other than its ID.
  bool (*HasName)(const Por::Unit& row, std::u16string_view name);
  std::optional<std::u16string_view> (*ShownName)(const Por::Unit& row);
};

template <class View>
std::optional<std::u16string_view> IdOf(const Por::Unit& row) {
  return View(row).ID();
}

bool IsTapeNamed(const Por::Unit& row, std::u16string_view name) {
  const MediaView tape(row);
  return tape.Barcode() == name || tape.Label() == name;
}

bool IsSlotNamed(const Por::Unit& row, std::u16string_view name) {
  return SlotView(row).DisplayName() == name;
}

/// A pool is named by its ID here; its name is the "--name" of the pool commands.
bool IsPoolNamed(const Por::Unit&, std::u16string_view) {
  return false;
}

std::optional<std::u16string_view> LabelOf(const Por::Unit& row) {
  return MediaView(row).Label();
}

template <class View>
std::optional<std::u16string_view> DisplayNameOf(const Por::Unit& row) {
  return View(row).DisplayName();
}

/// In the order of TapeItem.
const ItemKind& KindOf(TapeItem kind) {
  static const ItemKind kinds[] = {
      {Media::TypeName(), Msg::TapeWord, Msg::TapeNamedTwice, IdOf<MediaView>, IsTapeNamed,
       LabelOf},
      {Slot::TypeName(), Msg::TapeSlotWord, Msg::TapeSlotNamedTwice, IdOf<SlotView>, IsSlotNamed,
       DisplayNameOf<SlotView>},
      {Pool::TypeName(), Msg::TapePoolWord, Msg::TapePoolNamedTwice, IdOf<PoolView>, IsPoolNamed,
       DisplayNameOf<PoolView>},
  };
  return kinds[static_cast<std::size_t>(kind)];
}

std::u16string ListRows(const ItemKind& kind, std::span<const Por::Unit> rows) {
  std::u16string listed;
  for (const Por::Unit& row : rows) {
    if (!listed.empty())
      listed += u", ";
    listed += NameAndId(kind.ShownName(row), kind.IdOf(row));
  }
  return listed;
}

/// What one name found: the items of that ID, else the items of that other name.
struct Found {
  std::vector<Por::Unit> ById;
  std::vector<Por::Unit> ByName;
};

Por::Unit TheItem(const ItemKind& kind, std::string_view option, const Common::TypedValue& named,
                  Found& found) {
  const std::u16string& name = named.Typed();
  const Common::ShownValue& shown = named.Shown();
  // An id names one item: two rows of it are the service contradicting itself. A barcode or a
  // label may be shared, and is then the user's to make precise.
  const auto twins = [&](std::u16string_view, const std::vector<Por::Unit>& rows) {
    return Error(Code::AnswerContradicted,
                 Format(Msg::RowsOfOneKey, kind.Word, Msg::IdWord, shown, ListRows(kind, rows)));
  };
  if (std::optional<Por::Unit> byId = Common::AtMostOne(std::move(found.ById), name, twins))
    return std::move(*byId);
  const Common::AnswerErrors errors{
      .Missing =
          [&](std::u16string_view) {
            return Error(Code::RowNotFound,
                         Format(Msg::TapeItemNotFound, option, kind.Word, shown));
          },
      .Ambiguous =
          [&](std::u16string_view, const std::vector<Por::Unit>& rows) {
            return Error(Code::InvalidValue, Format(Msg::TapeItemNameShared, option, kind.Word,
                                                    shown, ListRows(kind, rows)));
          }};
  return Common::TheOne(std::move(found.ByName), name, errors);
}

}  // namespace

std::vector<Por::Unit> FindTapeItems(RemoteAccess& target, TapeItem which, std::string_view option,
                                     std::span<const Common::TypedValue> names) {
  const ItemKind& kind = KindOf(which);
  // Only what the names find is kept, however many items the machine lists.
  std::vector<Found> found(names.size());
  ReadEveryRow(target, Dml::MakeViewSpec(Por::MakePattern(kind.TypeName)),
               [&](const Por::Unit& row) {
                 const std::optional<std::u16string_view> id = kind.IdOf(row);
                 if (!id || id->empty())
                   return;  // nothing that could be sent names it
                 for (std::size_t i = 0; i < names.size(); ++i) {
                   if (IsSameItemId(*id, names[i].Typed()))
                     found[i].ById.push_back(row);
                   else if (kind.HasName(row, names[i].Typed()))
                     found[i].ByName.push_back(row);
                 }
               });
  std::vector<Por::Unit> items;
  std::vector<std::u16string> ids;
  std::vector<std::u16string> shown;
  for (std::size_t i = 0; i < names.size(); ++i) {
    items.push_back(TheItem(kind, option, names[i], found[i]));
    ids.emplace_back(*kind.IdOf(items.back()));
    shown.push_back(names[i].Shown().GetText());
  }
  RequireNamedOnce(kind.NamedTwice, option, std::span<const std::u16string>(shown),
                   std::span<const std::u16string>(ids), std::equal_to<>());
  return items;
}

std::vector<std::u16string> ResolveTapeItems(RemoteAccess& target, TapeItem which,
                                             std::string_view option,
                                             std::span<const Common::TypedValue> names) {
  const ItemKind& kind = KindOf(which);
  std::vector<std::u16string> ids;
  for (const Por::Unit& row : FindTapeItems(target, which, option, names))
    ids.emplace_back(*kind.IdOf(row));
  return ids;
}

std::u16string ResolveTapeItem(RemoteAccess& target, TapeItem kind, std::string_view option,
                               const Common::TypedValue& name) {
  return ResolveTapeItems(target, kind, option, std::span(&name, 1)).front();
}

}  // namespace CommandLine
