#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/schema/linked_rows.h"
#include "data/schema/type.h"
#include "data/serialize/row_text.h"

// A call is two packets, whose arguments stand in the order of the method's parameters:
//
//     <request_Interface_Method> arguments </request_Interface_Method>
//     <reply_Interface_Method> <result/> arguments, if the result is success </reply_...>

namespace Binding {

/// The element of a reply that holds the call's Common::Error.
inline constexpr std::string_view ResultElement = "result";

/// Says which method a request calls. It lies in its method's constant (MethodTable), and its
/// names after it there, so it is only ever used where it lies: it cannot be copied.
struct RequestDescriptor {
  std::uint32_t ComponentId;
  /// Counts from 1.
  std::uint32_t MethodId;
  Serialization::RowText InterfaceText;
  Serialization::RowText MethodText;
  std::uint64_t ComponentVersion;
  /// The version of the component that brought the method.
  std::uint64_t MethodVersion;
  /// The component for which the request's packet is written.
  std::int64_t PacketFilter = -1;
  [[no_unique_address]] Serialization::InPlace Place = {};

  std::string_view InterfaceName() const { return InterfaceText.Of(this); }
  std::string_view MethodName() const { return MethodText.Of(this); }
  std::string RequestElement() const;
  std::string ReplyElement() const;
};

enum class Passing {
  In,      ///< In the request only.
  InOut,   ///< In both packets; the reply's value goes to the caller.
  Out,     ///< In the reply only.
  Echoed,  ///< In both packets; the reply's value is passed over.
};

class Parameter;

/// A parameter as its table holds it: see linked_rows.h.
struct ParameterRow {
  using Seen = Parameter;

  Serialization::RowText NameText;
  /// In the source's Schema::RowLinks.
  std::uint32_t TypeNumber;
  Passing Direction;
  bool IsRequired;
};

class Parameter {
public:
  Parameter(const ParameterRow& row, const Schema::RowLinks& links)
    : ValueType(*links.Types[row.TypeNumber]),
      Direction(row.Direction),
      IsRequired(row.IsRequired),
      Row(row) {}

  /// That of a secret enciphers it.
  const Schema::Type& ValueType;
  const Passing Direction;
  /// The call fails if the reply's value cannot be read.
  const bool IsRequired;

  std::string_view Name() const { return Row.NameText.Of(&Row); }
  bool IsInRequest() const { return Direction != Passing::Out; }
  bool IsInReply() const { return Direction != Passing::In; }

  /// An argument's own element has neither a version nor traits.
  void Write(Serialization::Serializer& out, const void* value) const {
    ValueType.Write(out, {Name()}, value);
  }
  /// It must be the next element.
  void Read(Serialization::Deserializer& in, void* value) const {
    ValueType.Read(in, Element(), value);
  }
  Serialization::Tag Element() const { return {.Name = Name(), .Strict = true}; }

private:
  const ParameterRow& Row;
};

/// How the items that a method fetches by a key are compared with the keys asked.
enum class KeyComparison : std::uint8_t {
  /// Letter for letter; a GUID by its value.
  Exact,
  /// The URI or path of a storage: a separator at its end means nothing, as the same folder is
  /// named with or without it. A path of a Linux machine, one that starts with a single `/`, has
  /// `/` alone for its separator, and several in a row are one, as there; `\` is a letter of a
  /// name.
  /// Elsewhere, `/` and `\` are both separators. Letter case counts, since a storage may tell
  /// `/srv/Backups` from `/srv/backups`.
  Path,
};

/// How the items of a method that fetches by a key are held to the key asked.
enum class KeyRelation : std::uint8_t {
  /// An item answers the key that it carries.
  Same,
  /// An item answers a key that lies within one that it carries, after a separator (`/`, `\\`,
  /// `?` or `#`): a file asked for within the folder of the location that holds it. Only for
  /// keys compared as paths.
  Holding,
  /// An item answers the key that its first key field carries, whatever its second says: the
  /// second time that a method of two keys is asked, by the first key of what it answered.
  FirstKeyOnly,
};

/// Where an item holds a key: a field of its own, or a field of that field, a struct.
struct KeyField {
  std::uint32_t Field = 0;
  std::int32_t Inner = -1;
};

/// The key of a method that fetches items by a key, as the declaration's `answers` says. An item
/// of the answer carries its keys in fields of its own; the request holds each item to the keys
/// asked once the reply has been read (see Request::ReadReply).
struct AnswerKey {
  /// The parameter that holds the key asked, or a list of them; -1 for a method without a key.
  std::int32_t Asked = -1;
  /// The result that holds the item, or a list of them: a struct, whose key fields hold a text
  /// or a GUID, of the same type as what was asked.
  std::uint32_t Answer = 0;
  /// An item answers a key that any of these fields matches; an empty one matches nothing. Of two,
  /// the first is the one that callers act on, and the second another name of the same item (a
  /// location's own URI, and that of its storage).
  KeyField Fields[2] = {};
  std::uint32_t FieldCount = 0;
  KeyComparison Comparison = KeyComparison::Exact;

  bool IsKeyed() const { return Asked >= 0; }
};

/// The way from a value to values that it holds: a field of a struct, then a field of that field,
/// and so on, each through the pointers, optionals and lists that lie between. A list gives the
/// values of all its items, and an empty pointer or an absent optional none.
struct FieldPath {
  static constexpr std::size_t MostFields = 4;
  std::uint32_t Fields[MostFields] = {};
  std::uint32_t Length = 0;
};

/// An answer matched by place, as the declaration's `answers ... by place` says: a list, or two,
/// whose items answer the items of a list sent, one each, in their order. The request holds the
/// items to their places once the reply has been read (see Request::ReadReply).
struct PlacedAnswer {
  /// The results that hold the items: one list, or two that share the places between them, each
  /// in the order of the places; -1 for none.
  std::int32_t Answers[2] = {-1, -1};
  /// The list whose items are the places; the answer itself, as it was sent, for an in-out list.
  std::uint32_t Sent = 0;
  /// Where an item carries the key of its place, and where the item of the place carries it.
  FieldPath Key;
  FieldPath SentKey;
  /// Where an item carries its result, each of which is one of the values at `ResultsIn` in the
  /// parameter `Among`, as it was answered; -1 where the items carry no result.
  FieldPath Result;
  std::int32_t Among = -1;
  FieldPath ResultsIn;

  bool IsPlaced() const { return Answers[0] >= 0; }
};

/// A method as the table of its constant holds it: numbers, and the places of its parameters and
/// texts within that table, but no address, so that it lies on a page that the loader never
/// writes. The descriptor comes first: the places of its texts count from there.
struct MethodRow {
  RequestDescriptor Descriptor;
  AnswerKey Key = {};
  PlacedAnswer Placed = {};
  /// The rows of the parameters begin `ParametersDistance` bytes after the row's first byte.
  std::uint32_t ParametersDistance = 0;
  std::uint32_t ParameterCount = 0;

  std::span<const ParameterRow> ParameterRows() const {
    return {reinterpret_cast<const ParameterRow*>(reinterpret_cast<const char*>(this) +
                                                  ParametersDistance),
            ParameterCount};
  }
};

/// The constant that the definition compiler writes for a method: its row, the rows of its
/// parameters, and then the texts that both name.
template <std::size_t Count, std::size_t TextSize>
struct MethodTable {
  MethodRow Method;
  /// A method without parameters has one row, which it does not count.
  ParameterRow Parameters[Count == 0 ? 1 : Count];
  /// With the terminating zero of the literal that fills it.
  char Text[TextSize];

  static constexpr std::uint32_t ParametersAt() { return offsetof(MethodTable, Parameters); }
  /// A text of the descriptor, of `size` bytes at `at` in Text.
  static constexpr Serialization::RowText Name(std::size_t at, std::size_t size) {
    static_assert(offsetof(MethodRow, Descriptor) == 0 && offsetof(MethodTable, Method) == 0);
    return {static_cast<std::uint32_t>(offsetof(MethodTable, Text) + at),
            static_cast<std::uint32_t>(size)};
  }
  /// The name of the parameter `index`, of `size` bytes at `at` in Text.
  static constexpr Serialization::RowText ParameterName(std::size_t index, std::size_t at,
                                                        std::size_t size) {
    return {static_cast<std::uint32_t>(offsetof(MethodTable, Text) - ParametersAt() -
                                       index * sizeof(ParameterRow) + at),
            static_cast<std::uint32_t>(size)};
  }
};

/// A method: its row, and what its parameters' rows name (linked_rows.h). These two addresses
/// are all that the loader fixes up in the constant of a method.
struct MethodDescription {
  const MethodRow& Row;
  const Schema::LinksOnDemand& Links;

  const RequestDescriptor& Descriptor() const { return Row.Descriptor; }
  Schema::LinkedRows<ParameterRow> Parameters() const { return {Row.ParameterRows(), Links}; }
  const AnswerKey& Key() const { return Row.Key; }
  const PlacedAnswer& Placed() const { return Row.Placed; }
};

/// What is common to the constant that is generated for each method, as
/// LocationManager::GetLocationStats, whatever its kind: `Arguments` are its parameters as a
/// service sees them, results being non-const references. A request is made only of one of the
/// kinds below, each of which says who may ask for it (request_impl.h), never of this.
template <typename... Arguments>
struct Method : MethodDescription {};

/// A method that any caller may ask for, with arguments of these types.
template <typename... Arguments>
struct OpenMethod : Method<Arguments...> {};

/// A method whose first parameter is a view that it changes (`changed`): it is asked for only with
/// a NewView (new_view.h), into which the new view is read, and out of which only its hold takes
/// it. The plain pointer of `Arguments` is the service's side.
template <typename... Arguments>
struct ChangedMethod : Method<Arguments...> {};

/// What opens a method declared `through Door`: only the class `Door` can make one. Whoever else
/// would ask for the method must be handed one by it, and so the one place that holds what the
/// method answers is the one that asks.
template <typename Door>
class DoorKey {
public:
  /// Copied by hand, so that no copy of bytes (std::bit_cast) can make one either.
  DoorKey(const DoorKey&) noexcept {}

private:
  DoorKey() = default;
  friend Door;
};

/// A method that is asked for only with a DoorKey<Door>.
template <typename Door, typename... Arguments>
struct DoorMethod : Method<Arguments...> {};

}  // namespace Binding
