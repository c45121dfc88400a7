#include "data/por/unit_reader.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/common/error_bytes.h"
#include "base/common/little_endian.h"
#include "data/por/name_compare.h"
#include "data/por/walking_route.h"
#include "data/por/walking_route_writer.h"

namespace Por::Util {
namespace {

using Bytes = std::span<const std::uint8_t>;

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
  /// too few, or for a text of an odd size or an error that cannot be read. Inlined in ReadOver,
  /// which runs it for each leaf of each row.
  [[gnu::always_inline]] inline std::size_t ReadLeaf(const Slot& slot, const std::uint8_t* in,
                                                     std::size_t left);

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
  if (!WriteRouteWithoutLeaves(*Last, shape.Between, shape.Slots))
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

}  // namespace Por::Util
