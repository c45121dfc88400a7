#pragma once

#include <algorithm>
#include <concepts>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "base/common/guid.h"
#include "base/common/messages.h"
#include "data/por/unit.h"
#include "framework/host_api/remote_access.h"
#include "framework/report_reading/guids_asked.h"
#include "remoting/dml/view_spec.h"

// The only ways in which the commands read a service's reports. A report read for a key (a
// pattern that sets the key, or a whole report searched for one) holds every row to that key:
// a row that carries another key is refused, naming both, and so is a key that several rows
// answer where one was asked for. A report that asks for no key is read by ReadEveryRow.

namespace CommandLine {

/// Hands over every row of a report that asks for no key: a listing, a search by a name pattern,
/// a filter. A pattern that sets or restricts a row's ID, or a field marked as a key, at any depth,
/// is refused before anything is asked (std::logic_error): that is a read for a key, whose rows
/// the readers below hold to it. Throws the failure of the report, or of `reader`.
void ReadEveryRow(RemoteAccess& target, const Dml::ViewSpec& report,
                  const ReportAccess::RowReader& reader,
                  Common::ErrorLocation caller = Common::ErrorLocation::Here());

/// A field by which the rows of a report are read: the name by which a pattern sets it, the
/// getter of the record's view that reads it back from a row, and the words by which errors name
/// the item and the key:
///
///     constexpr ReportKey<PoolView, std::u16string_view> PoolByName{
///         Pool::DisplayNameKey(), &PoolView::DisplayName, Msg::TapePoolWord, Msg::NameWord};
template <class View, class Value>
struct ReportKey {
  Por::Name Field;
  std::optional<Value> (View::*Get)() const;
  Common::MessageId Item;
  Common::MessageId Name;
};

/// The value that a key asks for: a text is kept as a text of its own.
template <class Value>
using KeyValue =
    std::conditional_t<std::is_same_v<Value, std::u16string_view>, std::u16string, Value>;

/// How the errors of a read for one row tell what they found.
struct RowNaming {
  /// One row among several of the key, as the error that lists them shows it.
  std::function<std::u16string(const Por::Unit& row)> Describe;
  /// The error of a key that no row has; by default one that names the item, the key and the
  /// value asked.
  std::function<Common::Error(std::u16string_view asked)> Missing = {};
  /// The error of a key that several rows have, given them as `listed`; by default one that says
  /// the service contradicts itself. A name that two items may rightly share says otherwise.
  std::function<Common::Error(std::u16string_view asked, std::u16string_view listed)> Ambiguous =
      {};
};

namespace KeyedRead {

/// A key made into text for comparing and for errors: a GUID in its one form of text.
inline std::u16string Text(std::u16string_view value) {
  return std::u16string(value);
}
inline std::u16string Text(const Common::Guid& value) {
  return Common::GuidToText(value);
}

/// What the reads below share, once the pattern is made.
struct Asked {
  Por::Name Field;
  Common::MessageId Item;
  Common::MessageId Name;
  std::u16string Value;
  /// The row's key, as text; nothing when the row carries none.
  std::function<std::optional<std::u16string>(const Por::Unit& row)> KeyOf;
  /// A read held to GUIDs decides each row by one of these, without making a text of its key:
  /// of a key that is a GUID, the row's; of an id that may be one, as IdKeyView reads it, the id
  /// as the row holds it, which is compared with the texts asked and then as a GUID with theirs.
  /// Nothing where the row has no key.
  std::function<std::optional<Common::Guid>(const Por::Unit& row)> GuidOf = {};
  std::optional<std::u16string_view> (*IdOf)(const Por::Unit& row) = nullptr;
};

/// A view of a row whose key is an id that may be a GUID, read as it stands (IdKeyView).
template <class View>
concept IdKeyed = requires(const View& view) {
  { view.Id() } -> std::same_as<std::optional<std::u16string_view>>;
};

template <class View, class Value>
Asked MakeAsked(const ReportKey<View, Value>& key, const KeyValue<Value>& value) {
  Asked asked{.Field = key.Field,
              .Item = key.Item,
              .Name = key.Name,
              .Value = Text(value),
              .KeyOf = [get = key.Get](const Por::Unit& row) -> std::optional<std::u16string> {
                const std::optional<Value> found = (View(row).*get)();
                return found ? std::optional(Text(*found)) : std::nullopt;
              }};
  if constexpr (std::is_same_v<Value, Common::Guid>)
    asked.GuidOf = [get = key.Get](const Por::Unit& row) { return (View(row).*get)(); };
  else if constexpr (IdKeyed<View>)
    asked.IdOf = [](const Por::Unit& row) { return View(row).Id(); };
  return asked;
}

/// The values of a filter as texts, each once, in the order given.
template <class Value>
std::vector<std::u16string> Texts(std::span<const KeyValue<Value>> values) {
  std::vector<std::u16string> texts;
  // Never grown, so that each text stays where the set of those seen points to it.
  texts.reserve(values.size());
  std::unordered_set<std::u16string_view> seen;
  for (const KeyValue<Value>& value : values) {
    std::u16string text = Text(value);
    if (seen.contains(text))
      continue;
    texts.push_back(std::move(text));
    seen.insert(texts.back());
  }
  return texts;
}

/// A filter's restriction of a key to some values, which each row of the report must hold to.
struct Held {
  Asked Key;
  /// Each once; none when the filter lets every row pass, or when its values are GUIDs read once
  /// (`Guids`).
  std::vector<std::u16string> Values;
  /// Whether no two rows may carry one value, as no two items carry one id.
  bool OnePerValue;
  /// Where the values are GUIDs and the key is read as one (a GUID, or an id that may be one):
  /// the values, which the rows are decided by, and whose texts are made only for a refusal.
  const GuidsAsked* Guids = nullptr;

  /// Whether it restricts nothing.
  bool HoldsNothing() const { return Guids ? Guids->empty() : Values.empty(); }
};

/// A key that a restriction to GUIDs can decide: a GUID, or an id that may be one.
template <class View, class Value>
concept GuidKeyed = std::is_same_v<Value, Common::Guid> || IdKeyed<View>;

std::vector<Por::Unit> RowsOf(RemoteAccess& target, const Dml::ViewSpec& report, const Asked& asked,
                              Common::ErrorLocation caller);
void RowsHeld(RemoteAccess& target, const Dml::ViewSpec& report, std::span<const Held> holds,
              const RowNaming& naming, const ReportAccess::RowReader& reader,
              Common::ErrorLocation caller);
Por::Unit RowOf(RemoteAccess& target, const Dml::ViewSpec& report, const Asked& asked,
                const RowNaming& naming, Common::ErrorLocation caller);
std::optional<Por::Unit> RowIfAny(RemoteAccess& target, const Dml::ViewSpec& report,
                                  const Asked& asked, const RowNaming& naming,
                                  Common::ErrorLocation caller);
Por::Unit FoundRowOf(RemoteAccess& target, const Dml::ViewSpec& report, const Asked& asked,
                     const RowNaming& naming, Common::ErrorLocation caller);

}  // namespace KeyedRead

/// Every row that `pattern` selects once the key is set in it to `value`: none, one or several,
/// each of which carries that key. A row of another key, or of none, fails the read, naming what
/// was asked and what came.
template <class View, class Value>
std::vector<Por::Unit> ReadRowsOf(RemoteAccess& target, Por::Unit pattern,
                                  const ReportKey<View, Value>& key, const KeyValue<Value>& value,
                                  Common::ErrorLocation caller = Common::ErrorLocation::Here()) {
  pattern[key.Field] = value;
  return KeyedRead::RowsOf(target, Dml::MakeViewSpec(std::move(pattern)),
                           KeyedRead::MakeAsked(key, value), caller);
}

/// What a filter of ids asks of the rows: each carries one of `values`, and no two the same.
template <class View, class Value>
KeyedRead::Held OneRowEach(const ReportKey<View, Value>& key,
                           std::span<const KeyValue<Value>> values) {
  return {.Key = KeyedRead::MakeAsked(key, KeyValue<Value>{}),
          .Values = KeyedRead::Texts<Value>(values),
          .OnePerValue = true};
}

/// The same, for GUIDs read once: the rows are decided by the GUIDs alone, which outlive the read.
template <class View, class Value>
requires KeyedRead::GuidKeyed<View, Value> KeyedRead::Held OneRowEach(
    const ReportKey<View, Value>& key, const GuidsAsked& guids) {
  return {.Key = KeyedRead::MakeAsked(key, KeyValue<Value>{}),
          .Values = {},
          .OnePerValue = true,
          .Guids = &guids};
}

/// What a filter of a key that several items may share (the pool of tapes, the library of
/// slots) asks of the rows: each carries one of `values`.
template <class View, class Value>
KeyedRead::Held AnyRowsOf(const ReportKey<View, Value>& key,
                          std::span<const KeyValue<Value>> values) {
  return {.Key = KeyedRead::MakeAsked(key, KeyValue<Value>{}),
          .Values = KeyedRead::Texts<Value>(values),
          .OnePerValue = false};
}

/// The same, for GUIDs read once, as OneRowEach takes them.
template <class View, class Value>
requires KeyedRead::GuidKeyed<View, Value> KeyedRead::Held AnyRowsOf(
    const ReportKey<View, Value>& key, const GuidsAsked& guids) {
  return {.Key = KeyedRead::MakeAsked(key, KeyValue<Value>{}),
          .Values = {},
          .OnePerValue = false,
          .Guids = &guids};
}

/// The same, for a key that lies within a part of the row, as `keyOf` reads it; `item` and `name`
/// are the words by which errors name the row and the key.
template <class Value>
KeyedRead::Held AnyRowsOf(Common::MessageId item, Common::MessageId name,
                          std::optional<Value> (*keyOf)(const Por::Unit& row),
                          std::span<const KeyValue<Value>> values) {
  KeyedRead::Held held{
      .Key = {.Field = {},
              .Item = item,
              .Name = name,
              .Value = {},
              .KeyOf = [keyOf](const Por::Unit& row) -> std::optional<std::u16string> {
                const std::optional<Value> found = keyOf(row);
                return found ? std::optional(KeyedRead::Text(*found)) : std::nullopt;
              }},
      .Values = KeyedRead::Texts<Value>(values),
      .OnePerValue = false};
  // A GUID decides its row as it is, with no text made of it.
  if constexpr (std::is_same_v<Value, Common::Guid>)
    held.Key.GuidOf = keyOf;
  return held;
}

/// Every row of a report whose pattern restricts keys to some values, as the filters of a listing
/// do, each restriction as `holds` says (OneRowEach, AnyRowsOf), handed to `reader` in the
/// report's order as it comes and holds. The first row that does not hold fails the read there,
/// and the rest of the report is not read: a row that carries none of the values of a
/// restriction, or no key at all, naming what was asked and what came (every restriction is
/// looked at before any twins); then a second row of one value of a OneRowEach, listing both, each
/// as `naming` describes it. A value that no row carries is no error, and a restriction of no
/// values holds nothing. The rows handed over before a failure belong to the answer refused: a
/// caller shows nothing of them before the read has ended. It keeps nothing a row but, for each
/// value of a OneRowEach, how its first row is described.
inline void ReadRowsHeld(RemoteAccess& target, const Dml::ViewSpec& report,
                         std::span<const KeyedRead::Held> holds, const RowNaming& naming,
                         const ReportAccess::RowReader& reader,
                         Common::ErrorLocation caller = Common::ErrorLocation::Here()) {
  KeyedRead::RowsHeld(target, report, holds, naming, reader, caller);
}

/// The one row of that key, read as ReadRowsOf reads them. None fails as `naming` says; several
/// fail listing them all, each as `naming` describes it.
template <class View, class Value>
Por::Unit ReadRowOf(RemoteAccess& target, Por::Unit pattern, const ReportKey<View, Value>& key,
                    const KeyValue<Value>& value, const RowNaming& naming,
                    Common::ErrorLocation caller = Common::ErrorLocation::Here()) {
  pattern[key.Field] = value;
  return KeyedRead::RowOf(target, Dml::MakeViewSpec(std::move(pattern)),
                          KeyedRead::MakeAsked(key, value), naming, caller);
}

/// The same, for an item that may be gone: none is nothing.
template <class View, class Value>
std::optional<Por::Unit> ReadRowIfAny(
    RemoteAccess& target, Por::Unit pattern, const ReportKey<View, Value>& key,
    const KeyValue<Value>& value, const RowNaming& naming,
    Common::ErrorLocation caller = Common::ErrorLocation::Here()) {
  pattern[key.Field] = value;
  return KeyedRead::RowIfAny(target, Dml::MakeViewSpec(std::move(pattern)),
                             KeyedRead::MakeAsked(key, value), naming, caller);
}

/// The one row of a report that cannot select by the key, searched whole for it: the rows of
/// other keys are other items, and are passed over. None or several fail as for ReadRowOf.
template <class View, class Value>
Por::Unit FindRowOf(RemoteAccess& target, const Dml::ViewSpec& report,
                    const ReportKey<View, Value>& key, const KeyValue<Value>& value,
                    const RowNaming& naming,
                    Common::ErrorLocation caller = Common::ErrorLocation::Here()) {
  return KeyedRead::FoundRowOf(target, report, KeyedRead::MakeAsked(key, value), naming, caller);
}

}  // namespace CommandLine
