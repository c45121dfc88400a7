#include "data/por/walking_route.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/common/error_bytes.h"
#include "base/common/format.h"
#include "base/common/little_endian.h"
#include "base/common/text_conversion.h"
#include "data/por/errors.h"
#include "data/por/name_compare.h"
#include "data/por/unit_factory.h"
#include "messages/por.h"

namespace Por::Util {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t UsualOpenProperties = 8;

namespace Tag {
constexpr std::uint8_t Unit = 'U';
constexpr std::uint8_t End = 'E';
constexpr std::uint8_t Property = 'P';
constexpr std::uint8_t Trait = 'T';
constexpr std::uint8_t Array = 'A';
constexpr std::uint8_t Composite = 'C';
constexpr auto String = static_cast<std::uint8_t>(ValueKind::String);
}  // namespace Tag

/// A value of a UnitReader's unit, which it writes in place: what the route holds between two
/// such values is the same from one unit to the next.
struct Slot {
  std::size_t Before;  ///< Where the bytes before it end, in the shape's own bytes.
  ValueKind Kind;
  void* Value;            ///< Of its kind, in the reader's unit.
  std::size_t Same = 0;   ///< How many of the shape's bytes come between it and the slot before.
  std::size_t Reach = 0;  ///< Those and the fewest bytes that its value takes.
  std::size_t Seen = 0;   ///< For an error, its place in the shape's errors.
};

/// The leaves that a slot can hold: every kind but Nil, which has no bytes, and the two that hold
/// units.
template <class T>
constexpr bool IsLeaf =
    !std::same_as<T, NilValue> && !std::same_as<T, Array> && !std::same_as<T, Composite>;

class RouteWriter {
public:
  explicit RouteWriter(Blob& out) : Out(out) {}
  /// Writes the route without the bytes of its leaves, and the place of each leaf into `slots`.
  RouteWriter(Blob& out, std::vector<Slot>& slots) : Out(out), Slots(&slots) {}

  /// Whether a route with the bytes written, and any leaves in the slots, reads as the unit with
  /// those leaves.
  bool IsExact() const { return Exact; }

  void WriteUnit(const Unit& unit) {
    Out.push_back(Tag::Unit);
    if (unit.Kind() < ValueKind::Array)
      Out.push_back(static_cast<std::uint8_t>(unit.Kind()));
    unit.Accept([this](const auto& value) { WriteValue(value); });
    const Traits& traits = unit.GetTraits();
    for (const Trait* trait = traits.begin(); trait != traits.end(); ++trait) {
      // Traits of one name are kept in the order of their values, and an equal one is not kept
      // twice, so their values are no slots: they are written whole.
      const bool named = (trait != traits.begin() && trait[-1].Name == trait->Name) ||
                         (trait + 1 != traits.end() && trait[1].Name == trait->Name);
      Whole += named;
      WriteNamed(Tag::Trait, *trait);
      Whole -= named;
    }
    Out.push_back(Tag::End);
  }

private:
  template <class T>
  void WriteValue(const T& value) {
    if constexpr (IsLeaf<T>) {
      if (Slots && Whole == 0) {
        // The reader owns the unit, and writes the value where the writer only reads it.
        Slots->push_back({Out.size(), KindOf<T>, const_cast<T*>(&value)});
        return;
      }
    }
    // An error written whole is in its own byte form, which need not read back as this very one.
    if constexpr (std::same_as<T, Common::Error>)
      Exact = Exact && Whole == 0;
    Write(value);
  }

  void WriteNamed(std::uint8_t tag, const NamedUnit& item) {
    Out.push_back(tag);
    Out.push_back(Tag::String);
    Write(Common::Utf8ToUtf16(item.Name));
    WriteUnit(item.Value);
  }

  void WriteSized(const void* data, std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max())
      throw ModuleError(Code::OutOfRange, Msg::PorOutOfRange);
    Write(static_cast<std::uint32_t>(size));
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    Out.insert(Out.end(), bytes, bytes + size);
  }

  void Write(NilValue) {}
  void Write(std::integral auto number) { Common::AppendLittleEndian(Out, number); }
  void Write(double number) { Write(std::bit_cast<std::uint64_t>(number)); }
  void Write(const Blob& blob) { WriteSized(blob.data(), blob.size()); }
  void Write(const std::u16string& text) {
    WriteSized(text.data(), text.size() * sizeof(char16_t));
  }
  void Write(const Common::Error& error) { Write(Common::SerializeError(error)); }

  void Write(const Common::Guid& guid) {
    Write(guid.Data1);
    Write(guid.Data2);
    Write(guid.Data3);
    Out.insert(Out.end(), guid.Data4.begin(), guid.Data4.end());
  }

  void Write(const Array& elements) {
    Out.push_back(Tag::Array);
    for (const Unit& element : elements)
      WriteUnit(element);
  }

  void Write(const Composite& properties) {
    Out.push_back(Tag::Composite);
    for (const Property& property : properties)
      WriteNamed(Tag::Property, property);
  }

  Blob& Out;
  std::vector<Slot>* const Slots = nullptr;
  int Whole = 0;  ///< Above zero, leaves are written whole even when slots are asked for.
  bool Exact = true;
};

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

  static constexpr std::size_t UnitsInWord = sizeof(std::uint64_t) / sizeof(char16_t);

  /// Whether four UTF-16 units are all ASCII and none is NUL.
  static bool IsPlainAscii(std::uint64_t word) {
    constexpr std::uint64_t Lows = 0x0001'0001'0001'0001;
    constexpr std::uint64_t NotAscii = 0xFF80'FF80'FF80'FF80;
    constexpr std::uint64_t Highs = 0x8000'8000'8000'8000;
    return (word & NotAscii) == 0 && ((word - Lows) & ~word & Highs) == 0;
  }

  /// Four ASCII units, as the four bytes they stand for.
  static std::uint32_t Narrowed(std::uint64_t word) {
    std::uint64_t packed = word | word >> 8;
    packed = (packed & 0x0000'FFFF'0000'FFFF) | (packed >> 16 & 0xFFFF'0000);
    return static_cast<std::uint32_t>(packed);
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

  /// Whether the UTF-16 units are the characters of `name`, one for one, and all ASCII but NUL.
  static bool IsAsciiOf(const std::uint8_t* units, Name name) {
    const std::size_t count = name.size();
#if defined(__SSE2__)
    // Sixteen characters, or eight and eight, at a time, the last overlapping those before where
    // the count is no multiple of their number.
    const char* const chars = name.data();
    if (count >= 16) {
      for (std::size_t i = 0; i + 16 < count; i += 16) {
        if (!AreAsciiOf(Load16(chars + i), units + i * 2, units + i * 2 + 16))
          return false;
      }
      return AreAsciiOf(Load16(chars + count - 16), units + count * 2 - 32, units + count * 2 - 16);
    }
    if (count >= 8) {
      const __m128i both = _mm_unpacklo_epi64(Load8(chars), Load8(chars + count - 8));
      return AreAsciiOf(both, units, units + count * 2 - 16);
    }
    if (count >= 4) {
      const __m128i both = _mm_unpacklo_epi32(Load4(chars), Load4(chars + count - 4));
      const __m128i wide = _mm_unpacklo_epi64(Load8(units), Load8(units + count * 2 - 8));
      return (Matches(both, wide) & 0xFF) == 0xFF;
    }
#endif
    for (std::size_t i = 0; i < count; ++i) {
      const auto unit = Common::LoadLittleEndian<std::uint16_t>(units + i * sizeof(char16_t));
      if (unit == 0 || unit >= 0x80 || name[i] != static_cast<char>(unit))
        return false;
    }
    return true;
  }

#if defined(__SSE2__)
  static __m128i Load16(const void* at) {
    return _mm_loadu_si128(static_cast<const __m128i*>(at));
  }
  static __m128i Load8(const void* at) {
    return _mm_loadl_epi64(static_cast<const __m128i*>(at));
  }
  static __m128i Load4(const void* at) {
    std::int32_t four = 0;
    std::memcpy(&four, at, sizeof four);
    return _mm_cvtsi32_si128(four);
  }

  /// A mask of the characters of `chars` that are ASCII but NUL and equal the first eight units of
  /// `low` (bits 0 to 7) and of `high` (bits 8 to 15).
  static int Matches(__m128i chars, __m128i low, __m128i high) {
    const __m128i zero = _mm_setzero_si128();
    // As signed bytes, ASCII but NUL is above zero, and a NUL or a byte above 0x7F is not.
    const __m128i plain = _mm_cmpgt_epi8(chars, zero);
    const __m128i same = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_unpacklo_epi8(chars, zero), low),
                                         _mm_cmpeq_epi16(_mm_unpackhi_epi8(chars, zero), high));
    return _mm_movemask_epi8(_mm_and_si128(plain, same));
  }
  static int Matches(__m128i chars, __m128i low) {
    return Matches(chars, low, low);
  }

  /// Whether the sixteen characters are ASCII but NUL and the eight units at `low` and then the
  /// eight at `high`.
  static bool AreAsciiOf(__m128i chars, const std::uint8_t* low, const std::uint8_t* high) {
    return Matches(chars, Load16(low), Load16(high)) == 0xFFFF;
  }
#endif

  void Read(NilValue&) {}
  void Read(bool& flag) {
    flag = Take(1).front() != 0;
  }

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

  void Read(Common::Error& error) {
    error = Common::DeserializeOutcome(TakeSized());
  }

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

/// Whether `size` bytes at `left` and at `right` are the same: a few loads for the bytes between
/// two values of a row, which are mostly ten to forty.
[[gnu::always_inline]] inline bool SameBytes(const std::uint8_t* left, const std::uint8_t* right,
                                             std::size_t size) {
#if defined(__SSE2__)
  if (size >= 16) {
    const auto equal = [left, right](std::size_t at) {
      return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(left + at)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + at)));
    };
    // Blocks of 16, the last overlapping those before where the size is no multiple of 16.
    for (std::size_t at = 0; at + 32 < size; at += 16) {
      if (_mm_movemask_epi8(equal(at)) != 0xFFFF)
        return false;
    }
    const std::size_t last = size - 16;
    return _mm_movemask_epi8(_mm_and_si128(equal(last < 16 ? 0 : last - 16), equal(last))) ==
           0xFFFF;
  }
#endif
  if (size > 16)
    return std::memcmp(left, right, size) == 0;
  return AreSameFewBytes(left, right, size);
}

/// Copies `size` bytes; most texts of a row are short, and take a few moves without a call.
[[gnu::always_inline]] inline void CopyBytes(std::uint8_t* to, const std::uint8_t* from,
                                             std::size_t size) {
  const auto copy = [to, from, size]<class T>(T) {
    // Both ends are read before either is written, and overlap where the size is less than two.
    T head;
    T tail;
    std::memcpy(&head, from, sizeof(T));
    std::memcpy(&tail, from + size - sizeof(T), sizeof(T));
    std::memcpy(to, &head, sizeof(T));
    std::memcpy(to + size - sizeof(T), &tail, sizeof(T));
  };
#if defined(__SSE2__)
  if (size > 32)
    std::memcpy(to, from, size);
  else if (size >= 16)
    copy(__m128i{});
#else
  if (size >= 16)
    std::memcpy(to, from, size);
#endif
  else if (size >= 8)
    copy(std::uint64_t{});
  else if (size >= 4)
    copy(std::uint32_t{});
  else
    for (std::size_t at = 0; at < size; ++at)
      to[at] = from[at];
}

/// An error value as read into a slot, and its bytes. A column of errors mostly holds one or two
/// of them, "none" and the same failure again, and those bytes are not read again.
struct SeenError {
  Blob Written;
  Common::Error Value;
  bool Known = false;

  bool Is(Bytes bytes) const { return Known && std::ranges::equal(bytes, Written); }
};

/// The bytes of a leaf of the kind, or of the size before those of a blob, a text or an error.
constexpr std::size_t LeastBytesOf(ValueKind kind) {
  switch (kind) {
    case ValueKind::Bool:
    case ValueKind::UInt8:
    case ValueKind::Int8:
      return 1;
    case ValueKind::UInt16:
    case ValueKind::Int16:
      return 2;
    case ValueKind::UInt32:
    case ValueKind::Int32:
      return 4;
    case ValueKind::UInt64:
    case ValueKind::Int64:
    case ValueKind::Double:
      return 8;
    case ValueKind::Guid:
      return 16;
    default:
      return sizeof(std::uint32_t);
  }
}

}  // namespace

/// The route of the reader's unit without the bytes of its leaves, and a slot for each leaf.
struct UnitReader::Shape {
  /// Reads a route that has these bytes between its leaves, and leaves of the kinds of the slots,
  /// into the slots. Returns false for any other route, which may leave some slots written.
  bool ReadOver(Bytes route);
  /// The bytes of the leaf at `in`, with `left` bytes in the route from there; none if there are
  /// too few, or for a text of an odd size or an error that cannot be read.
  std::size_t ReadLeaf(const Slot& slot, const std::uint8_t* in, std::size_t left);

  Blob Between;
  std::vector<Slot> Slots;
  std::vector<SeenError> Errors;
  bool Ready = false;
};

bool UnitReader::Shape::ReadOver(Bytes route) {
  const std::uint8_t* in = route.data();
  const std::uint8_t* const end = in + route.size();
  const std::uint8_t* between = Between.data();
  for (const Slot& slot : Slots) {
    // The shape's bytes, and as many as the value takes at least, which it need not look for.
    if (static_cast<std::size_t>(end - in) < slot.Reach || !SameBytes(in, between, slot.Same))
      return false;
    in += slot.Same;
    between += slot.Same;
    const std::size_t taken = ReadLeaf(slot, in, static_cast<std::size_t>(end - in));
    if (taken == 0)
      return false;
    in += taken;
  }
  const auto rest = static_cast<std::size_t>(Between.data() + Between.size() - between);
  return static_cast<std::size_t>(end - in) == rest && SameBytes(in, between, rest);
}

std::size_t UnitReader::Shape::ReadLeaf(const Slot& slot, const std::uint8_t* in,
                                        std::size_t left) {
  const auto copy = [&]<class T>(T*) -> std::size_t {
    std::memcpy(slot.Value, in, sizeof(T));
    return sizeof(T);
  };
  // A blob, a text or an error: its size, then as many bytes.
  const auto sized = [in, left](std::size_t unit) -> std::size_t {
    constexpr std::size_t Head = sizeof(std::uint32_t);
    const std::size_t size = Common::LoadLittleEndian<std::uint32_t>(in);
    return size % unit == 0 && size <= left - Head ? Head + size : 0;
  };
  switch (slot.Kind) {
    case ValueKind::Bool:
      *static_cast<bool*>(slot.Value) = in[0] != 0;
      return 1;
    case ValueKind::UInt8:
    case ValueKind::Int8:
      return copy(static_cast<std::uint8_t*>(nullptr));
    case ValueKind::UInt16:
    case ValueKind::Int16:
      return copy(static_cast<std::uint16_t*>(nullptr));
    case ValueKind::UInt32:
    case ValueKind::Int32:
      return copy(static_cast<std::uint32_t*>(nullptr));
    case ValueKind::UInt64:
    case ValueKind::Int64:
    case ValueKind::Double:
      // All our numbers are little-endian, as is this machine, and a double is its bits.
      return copy(static_cast<std::uint64_t*>(nullptr));
    case ValueKind::Guid: {
      auto& guid = *static_cast<Common::Guid*>(slot.Value);
      guid.Data1 = Common::LoadLittleEndian<std::uint32_t>(in);
      guid.Data2 = Common::LoadLittleEndian<std::uint16_t>(in + 4);
      guid.Data3 = Common::LoadLittleEndian<std::uint16_t>(in + 6);
      std::memcpy(guid.Data4.data(), in + 8, guid.Data4.size());
      return 16;
    }
    case ValueKind::String: {
      const std::size_t taken = sized(sizeof(char16_t));
      if (taken != 0) {
        auto& text = *static_cast<std::u16string*>(slot.Value);
        const std::size_t size = taken - sizeof(std::uint32_t);
        if (text.size() != size / sizeof(char16_t))
          text.resize(size / sizeof(char16_t));
        CopyBytes(reinterpret_cast<std::uint8_t*>(text.data()), in + sizeof(std::uint32_t), size);
      }
      return taken;
    }
    case ValueKind::Blob: {
      const std::size_t taken = sized(1);
      if (taken != 0)
        static_cast<Blob*>(slot.Value)->assign(in + sizeof(std::uint32_t), in + taken);
      return taken;
    }
    case ValueKind::Error: {
      const std::size_t taken = sized(1);
      if (taken == 0)
        return 0;
      const Bytes bytes(in + sizeof(std::uint32_t), taken - sizeof(std::uint32_t));
      // The one that the slot holds, and the one before it.
      SeenError* const seen = &Errors[slot.Seen * 2];
      auto& error = *static_cast<Common::Error*>(slot.Value);
      if (seen[0].Is(bytes))
        return taken;
      std::swap(seen[0], seen[1]);
      if (seen[0].Is(bytes)) {
        error = seen[0].Value;
        return taken;
      }
      // What cannot be read here is left to the general way, to fail there as it fails.
      try {
        seen[0].Known = false;
        error = Common::DeserializeOutcome(bytes);
        seen[0].Written.assign(bytes.begin(), bytes.end());
        seen[0].Value = error;
        seen[0].Known = true;
      } catch (...) {
        return 0;
      }
      return taken;
    }
    default:
      // A slot holds a leaf, and Nil has no bytes.
      __builtin_unreachable();
  }
}

UnitReader::UnitReader() = default;
UnitReader::UnitReader(UnitReader&&) noexcept = default;
UnitReader& UnitReader::operator=(UnitReader&&) noexcept = default;
UnitReader::~UnitReader() = default;

const Unit* UnitReader::Read(Bytes blob) {
  // The unit before is learned only now that another follows it, so that a reply of one unit
  // costs no more than it did. Rows of many shapes would pay for learning each and gain nothing.
  constexpr std::size_t Tries = 8;
  if (Last && !(Learned && Learned->Ready) && Misses <= Hits + Tries)
    Learn();
  if (Learned && Learned->Ready && !blob.empty() && Learned->ReadOver(blob)) {
    ++Hits;
    return &*Last;
  }
  // The slots point into the unit, which the general way may move.
  if (Learned)
    Learned->Ready = false;
  ReadUnitFromBlob(blob, Last);
  if (!Last)
    return nullptr;
  ++Misses;
  return &*Last;
}

void UnitReader::Learn() {
  if (!Learned)
    Learned = std::make_unique<Shape>();
  Shape& shape = *Learned;
  shape.Between.clear();
  shape.Slots.clear();
  RouteWriter writer(shape.Between, shape.Slots);
  writer.WriteUnit(*Last);
  if (!writer.IsExact())
    return;
  std::size_t errors = 0;
  std::size_t before = 0;
  for (Slot& slot : shape.Slots) {
    slot.Same = slot.Before - before;
    before = slot.Before;
    slot.Reach = slot.Same + LeastBytesOf(slot.Kind);
    if (slot.Kind == ValueKind::Error)
      slot.Seen = errors++;
  }
  shape.Errors.resize(errors * 2);
  for (SeenError& error : shape.Errors)
    error.Known = false;
  shape.Ready = true;
}

void WriteUnitToBlob(const Unit& unit, Blob& blob) {
  RouteWriter(blob).WriteUnit(unit);
}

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
