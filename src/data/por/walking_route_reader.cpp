#include <algorithm>
#include <bit>
#include <cstring>

#include "base/common/error_bytes.h"
#include "base/common/format.h"
#include "base/common/little_endian.h"
#include "base/common/text_conversion.h"
#include "data/por/ascii_units.h"
#include "data/por/errors.h"
#include "data/por/unit_factory.h"
#include "data/por/walking_route.h"
#include "data/por/walking_route_tags.h"
#include "messages/por.h"

namespace Por::Util {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t UsualOpenProperties = 8;

class RouteReader {
public:
  explicit RouteReader(Bytes blob) : Input(blob) {}

  void ReadRoot(Unit& root) {
    ReadUnit(root);
    RecordStart = Position;
    if (Position != Input.size())
      Fail();
  }

private:
  [[noreturn]] void Fail() const {
    // The bytes may hold secrets, so the message tells only how many there are.
    throw Common::Error(
        Code::Corrupted,
        Format(Msg::PorCorrupted, Common::Format(u"{0} bytes", Input.size()), RecordStart));
  }

  Bytes Take(std::size_t size) {
    if (size > Input.size() - Position)
      Fail();
    Position += size;
    return Input.subspan(Position - size, size);
  }

  std::uint8_t TakeTag() {
    RecordStart = Position;
    return Take(1).front();
  }

  bool IsAt(std::uint8_t tag) const { return Position < Input.size() && Input[Position] == tag; }

  void Expect(std::uint8_t tag) {
    if (TakeTag() != tag)
      Fail();
  }

  Bytes TakeSized() {
    std::uint32_t size = 0;
    Read(size);
    return Take(size);
  }

  Unit ReadUnit() {
    Unit unit;
    ReadUnit(unit);
    return unit;
  }

  /// Reads over whatever `unit` holds, keeping the memory of its texts, arrays and composites
  /// where the new value has the same kind.
  [[gnu::always_inline]] void ReadUnit(Unit& unit) {
    if (!ReadPlainLeaf(unit))
      ReadAnyUnit(unit);
  }

  /// Most values of a record are numbers, GUIDs and texts without traits, read over a value of the
  /// same kind from the record before. Such a unit is read here at once, without the checks that
  /// any other needs. Anything else, whole or not, is left untaken for ReadAnyUnit, which reads it
  /// or fails on it as it always did.
  [[gnu::always_inline]] bool ReadPlainLeaf(Unit& unit) {
    constexpr std::size_t HeadBytes = 2;  // the unit's tag and its kind
    const ValueKind kind = unit.Kind();
    const std::size_t left = Input.size() - Position;
    const std::uint8_t* const head = Input.data() + Position;
    if (left <= HeadBytes || head[0] != Tag::Unit || head[1] != static_cast<std::uint8_t>(kind) ||
        Depth >= MaxNestingDepth || !unit.GetTraits().empty())
      return false;
    const std::uint8_t* const value = head + HeadBytes;
    std::size_t size = 0;
    switch (kind) {
      case ValueKind::Nil:
        break;
      case ValueKind::Bool:
      case ValueKind::UInt8:
      case ValueKind::Int8:
        size = 1;
        break;
      case ValueKind::UInt16:
      case ValueKind::Int16:
        size = 2;
        break;
      case ValueKind::UInt32:
      case ValueKind::Int32:
        size = 4;
        break;
      case ValueKind::UInt64:
      case ValueKind::Int64:
      case ValueKind::Double:
        size = 8;
        break;
      case ValueKind::Guid:
        size = 16;
        break;
      case ValueKind::String: {
        if (left < HeadBytes + sizeof(std::uint32_t))
          return false;
        const std::size_t textBytes = Common::LoadLittleEndian<std::uint32_t>(value);
        if (textBytes % sizeof(char16_t) != 0)
          return false;
        size = sizeof(std::uint32_t) + textBytes;
        break;
      }
      default:
        return false;
    }
    // The value, then the end of the unit: a trait or anything else goes the general way.
    if (left - HeadBytes <= size || value[size] != Tag::End)
      return false;
    switch (kind) {
      case ValueKind::Bool:
        *unit.AsIf<bool>() = value[0] != 0;
        break;
      case ValueKind::UInt8:
        *unit.AsIf<std::uint8_t>() = value[0];
        break;
      case ValueKind::Int8:
        *unit.AsIf<std::int8_t>() = Common::LoadLittleEndian<std::int8_t>(value);
        break;
      case ValueKind::UInt16:
        *unit.AsIf<std::uint16_t>() = Common::LoadLittleEndian<std::uint16_t>(value);
        break;
      case ValueKind::Int16:
        *unit.AsIf<std::int16_t>() = Common::LoadLittleEndian<std::int16_t>(value);
        break;
      case ValueKind::UInt32:
        *unit.AsIf<std::uint32_t>() = Common::LoadLittleEndian<std::uint32_t>(value);
        break;
      case ValueKind::Int32:
        *unit.AsIf<std::int32_t>() = Common::LoadLittleEndian<std::int32_t>(value);
        break;
      case ValueKind::UInt64:
        *unit.AsIf<std::uint64_t>() = Common::LoadLittleEndian<std::uint64_t>(value);
        break;
      case ValueKind::Int64:
        *unit.AsIf<std::int64_t>() = Common::LoadLittleEndian<std::int64_t>(value);
        break;
      case ValueKind::Double:
        *unit.AsIf<double>() =
            std::bit_cast<double>(Common::LoadLittleEndian<std::uint64_t>(value));
        break;
      case ValueKind::Guid: {
        Common::Guid& guid = *unit.AsIf<Common::Guid>();
        guid.Data1 = Common::LoadLittleEndian<std::uint32_t>(value);
        guid.Data2 = Common::LoadLittleEndian<std::uint16_t>(value + 4);
        guid.Data3 = Common::LoadLittleEndian<std::uint16_t>(value + 6);
        std::memcpy(guid.Data4.data(), value + 8, guid.Data4.size());
        break;
      }
      case ValueKind::String: {
        std::u16string& text = *unit.AsIf<std::u16string>();
        const std::size_t textBytes = size - sizeof(std::uint32_t);
        text.resize(textBytes / sizeof(char16_t));
        std::memcpy(text.data(), value + sizeof(std::uint32_t), textBytes);
        break;
      }
      default:
        break;
    }
    // As the general way leaves it: at the end of the unit, which is what an error names next.
    RecordStart = Position + HeadBytes + size;
    Position = RecordStart + 1;
    return true;
  }

  void ReadAnyUnit(Unit& unit) {
    Expect(Tag::Unit);
    if (++Depth > MaxNestingDepth)
      Fail();
    const ValueKind kind = ReadKind();
    if (unit.Kind() != kind)
      unit = GetPorViewUnitFactory().Create(kind);
    ReadValue(unit);
    ReadTraits(unit.GetTraits());
    Expect(Tag::End);
    --Depth;
  }

  template <ValueType T>
  void ReadAs(Unit& unit) {
    Read(*unit.AsIf<T>());
  }

  /// Reads the value of the unit as its kind: by a jump, where a visit would call through a table.
  void ReadValue(Unit& unit) {
    switch (unit.Kind()) {
      case ValueKind::Nil:
        return;
      case ValueKind::Bool:
        return ReadAs<bool>(unit);
      case ValueKind::UInt8:
        return ReadAs<std::uint8_t>(unit);
      case ValueKind::Int8:
        return ReadAs<std::int8_t>(unit);
      case ValueKind::UInt16:
        return ReadAs<std::uint16_t>(unit);
      case ValueKind::Int16:
        return ReadAs<std::int16_t>(unit);
      case ValueKind::UInt32:
        return ReadAs<std::uint32_t>(unit);
      case ValueKind::Int32:
        return ReadAs<std::int32_t>(unit);
      case ValueKind::UInt64:
        return ReadAs<std::uint64_t>(unit);
      case ValueKind::Int64:
        return ReadAs<std::int64_t>(unit);
      case ValueKind::Double:
        return ReadAs<double>(unit);
      case ValueKind::Blob:
        return ReadAs<Blob>(unit);
      case ValueKind::Guid:
        return ReadAs<Common::Guid>(unit);
      case ValueKind::String:
        return ReadAs<std::u16string>(unit);
      case ValueKind::Error:
        return ReadAs<Common::Error>(unit);
      case ValueKind::Array:
        return ReadAs<Array>(unit);
      case ValueKind::Composite:
        return ReadAs<Composite>(unit);
    }
  }

  /// Reads the traits over those that the unit had, as properties are read.
  void ReadTraits(Traits& traits) {
    if (traits.empty() && !IsAt(Tag::Trait))
      return;
    traits.Rewrite([this](std::vector<Trait>& items) {
      std::size_t count = 0;
      for (; count < MaxTraitsInRoute && IsAt(Tag::Trait); ++count) {
        if (count >= items.size())
          items.push_back(ReadNamed());
        else if (TakeNamed(Tag::Trait, items[count].Name))
          ReadUnit(items[count].Value);
        else
          ReadNamed(items[count]);
      }
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(count), items.end());
    });
  }

  ValueKind ReadKind() {
    const std::uint8_t tag = TakeTag();
    if (tag == Tag::Array)
      return ValueKind::Array;
    if (tag == Tag::Composite)
      return ValueKind::Composite;
    if (static_cast<ValueKind>(tag) >= ValueKind::Array)
      Fail();
    return static_cast<ValueKind>(tag);
  }

  NamedUnit ReadNamed() {
    TakeTag();
    Take(1);  // The name is a string, whatever its kind byte says.
    return {ReadName(), ReadUnit()};
  }

  void ReadNamed(NamedUnit& named) {
    TakeTag();
    Take(1);
    ReadName(named.Name);
    ReadUnit(named.Value);
  }

  std::string ReadName() {
    std::string name;
    ReadName(name);
    return name;
  }

  /// Names are UTF-16 here and UTF-8 in a tree. Nearly all are ASCII, whose units narrow in place,
  /// four at a time while they can.
  void ReadName(std::string& name) {
    const Bytes bytes = TakeText();
    const std::size_t count = bytes.size() / sizeof(char16_t);
    name.resize(count);
    char* const out = name.data();
    std::size_t i = 0;
    bool plain = true;
    for (; i + UnitsInWord <= count; i += UnitsInWord) {
      const auto word = Common::LoadLittleEndian<std::uint64_t>(&bytes[i * sizeof(char16_t)]);
      // A unit above 0x7F, or a NUL, goes the long way.
      if (!IsPlainAscii(word)) {
        plain = false;
        break;
      }
      const std::uint32_t four = Narrowed(word);
      std::memcpy(out + i, &four, sizeof four);
    }
    std::uint16_t all = 0;
    for (; plain && i < count; ++i) {
      const auto unit = Common::LoadLittleEndian<std::uint16_t>(&bytes[i * sizeof(char16_t)]);
      all |= unit | (unit - 1);  // a NUL sets every bit, and so goes the long way
      out[i] = static_cast<char>(unit);
    }
    if (!plain || all >= 0x80) {
      NameText.resize(count);
      std::memcpy(NameText.data(), bytes.data(), bytes.size());
      name = Common::Utf16ToUtf8(NameText);
    }
  }

  /// Takes the head of a property or trait if its name is `name`, and otherwise takes nothing.
  /// Only an ASCII name is matched; any other, and any head that is not whole, goes the way of
  /// ReadName, which costs time and never correctness.
  bool TakeNamed(std::uint8_t tag, Name name) {
    constexpr std::size_t HeadBytes = 2 + sizeof(std::uint32_t);  // tag, kind, size
    const std::size_t nameBytes = name.size() * sizeof(char16_t);
    if (Input.size() - Position < HeadBytes + nameBytes)
      return false;
    const std::uint8_t* const head = Input.data() + Position;
    if (head[0] != tag || Common::LoadLittleEndian<std::uint32_t>(head + 2) != nameBytes ||
        !IsAsciiOf(head + HeadBytes, name))
      return false;
    RecordStart = Position;
    Position += HeadBytes + nameBytes;
    return true;
  }

  void Read(NilValue&) {}
  void Read(bool& flag) { flag = Take(1).front() != 0; }

  template <std::integral T>
  void Read(T& number) {
    number = Common::LoadLittleEndian<T>(Take(sizeof(T)).data());
  }

  void Read(double& number) {
    std::uint64_t bits = 0;
    Read(bits);
    number = std::bit_cast<double>(bits);
  }

  void Read(Blob& blob) {
    const Bytes bytes = TakeSized();
    blob.assign(bytes.begin(), bytes.end());
  }

  void Read(Common::Guid& guid) {
    Read(guid.Data1);
    Read(guid.Data2);
    Read(guid.Data3);
    std::ranges::copy(Take(guid.Data4.size()), guid.Data4.begin());
  }

  /// The bytes of a text: a whole number of UTF-16 units.
  Bytes TakeText() {
    const Bytes bytes = TakeSized();
    if (bytes.size() % sizeof(char16_t) != 0)
      Fail();
    return bytes;
  }

  void Read(std::u16string& text) {
    const Bytes bytes = TakeText();
    text.resize(bytes.size() / sizeof(char16_t));
    std::memcpy(text.data(), bytes.data(), bytes.size());
  }

  void Read(Common::Error& error) { error = Common::DeserializeOutcome(TakeSized()); }

  void Read(Array& elements) {
    std::size_t count = 0;
    for (; IsAt(Tag::Unit); ++count) {
      if (count < elements.size())
        ReadUnit(elements[count]);
      else
        elements.push_back(ReadUnit());
    }
    elements.resize(count);
  }

  void Read(Composite& composite) {
    if (composite.empty())
      return ReadNew(composite);
    // A row of a report names its properties as the row before it did, in the same places. While
    // the names agree, only the values are read: the names stay in order and are not sorted again.
    std::size_t kept = 0;
    bool agreeing = true;
    composite.ForEach([this, &kept, &agreeing](Name name, Unit& value) {
      agreeing = agreeing && TakeNamed(Tag::Property, name);
      if (agreeing) {
        ReadUnit(value);
        ++kept;
      }
    });
    if (agreeing && !IsAt(Tag::Property))
      return;
    composite.Rewrite([this, kept](std::vector<Property>& properties) {
      std::size_t count = kept;
      for (; IsAt(Tag::Property); ++count) {
        if (count < properties.size())
          ReadNamed(properties[count]);
        else
          properties.push_back(ReadNamed());
      }
      properties.erase(properties.begin() + static_cast<std::ptrdiff_t>(count), properties.end());
    });
  }

  void ReadNew(Composite& composite) {
    if (OpenProperties.capacity() == 0)
      OpenProperties.reserve(UsualOpenProperties);
    const std::size_t outerCount = OpenProperties.size();
    while (IsAt(Tag::Property))
      OpenProperties.push_back(ReadNamed());
    const auto own = OpenProperties.begin() + outerCount;
    composite = Composite(
        std::vector<Property>(std::move_iterator(own), std::move_iterator(OpenProperties.end())));
    OpenProperties.erase(own, OpenProperties.end());
  }

  Bytes Input;
  std::size_t Position = 0;
  std::size_t RecordStart = 0;  ///< The position that an error names.
  std::size_t Depth = 0;
  std::u16string NameText;  ///< For a name that is not ASCII; kept for its capacity.
  /// Of the composites being read, outermost first. So each is allocated once, at its exact size.
  std::vector<Property> OpenProperties;
};

}  // namespace

std::optional<Unit> ReadUnitFromBlob(Bytes blob) {
  std::optional<Unit> unit;
  ReadUnitFromBlob(blob, unit);
  return unit;
}

void ReadUnitFromBlob(Bytes blob, std::optional<Unit>& unit) {
  if (blob.empty()) {
    unit.reset();
    return;
  }
  if (!unit)
    unit.emplace();
  try {
    RouteReader(blob).ReadRoot(*unit);
  } catch (...) {
    unit.reset();
    throw;
  }
}

}  // namespace Por::Util
