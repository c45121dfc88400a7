#include "data/por/walking_route_writer.h"

#include <bit>
#include <limits>

#include "base/common/error_bytes.h"
#include "base/common/little_endian.h"
#include "base/common/text_conversion.h"
#include "data/por/errors.h"
#include "data/por/walking_route.h"
#include "data/por/walking_route_tags.h"
#include "messages/por.h"

namespace Por::Util {
namespace {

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

}  // namespace

void WriteUnitToBlob(const Unit& unit, Blob& blob) {
  RouteWriter(blob).WriteUnit(unit);
}

bool WriteRouteWithoutLeaves(const Unit& unit, Blob& out, std::vector<Slot>& slots) {
  RouteWriter writer(out, slots);
  writer.WriteUnit(unit);
  return writer.IsExact();
}

}  // namespace Por::Util
