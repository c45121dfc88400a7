#include "data/packets/packet_deserializer.h"

#include <algorithm>
#include <clocale>
#include <concepts>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/common/base64.h"
#include "base/common/error_bytes.h"
#include "base/common/safe_assert.h"
#include "data/packets/packet_outline.h"
#include "data/packets/terminated_copy.h"
#include "data/serialize/error_codes.h"
#include "messages/serialization.h"

namespace Serialization {
namespace {

using Common::Error;

constexpr std::string_view NoDataText = "SERIALIZER_ERROR_NO_DATA";

// Out of line, so that the reads which may throw them keep no error of their own on the stack.
[[noreturn, gnu::noinline]] void ThrowNoData() {
  throw Error(Code::NoData, NoDataText);
}
[[noreturn, gnu::noinline]] void ThrowInconsistentMetaInfo() {
  throw Error(Code::InconsistentMetaInfo, Msg::InconsistentMetaInfo);
}
[[noreturn, gnu::noinline]] void ThrowNoMetaInfo() {
  throw Error(Code::NoMetaInfo, Msg::NoMetaInfo);
}

/// Numbers are read as leniently as the C library does, and cut to the target's width.
template <std::integral Integer>
void Convert(const ElementValue& text, Integer& target) {
  // Most numbers are so written, and read quicker than through the C library.
  if (const std::optional<std::uint64_t> plain = ReadPlainDigits(text.Narrow)) {
    target = static_cast<Integer>(*plain);
    return;
  }
  target = WithTerminatedCopy(text.Narrow, [](const char* digits) {
    if constexpr (std::is_signed_v<Integer>)
      return static_cast<Integer>(std::strtoll(digits, nullptr, 10));
    else
      return static_cast<Integer>(std::strtoull(digits, nullptr, 10));
  });
}

void Convert(const ElementValue& text, double& target) {
  static const locale_t classic = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  WithTerminatedCopy(text.Narrow, [&](const char* digits) {
    char* end = nullptr;
    const double value = strtod_l(digits, &end, classic);
    if (end != digits)
      target = value;
  });
}

void Convert(const ElementValue& text, Common::Guid& target) {
  target = ReadPacketGuid(text.Narrow, target);
}

void Convert(const ElementValue& text, std::u16string& target) {
  if (!text.Wide.empty()) {
    target = text.Wide;
    return;
  }
  // Each byte is the unit of that value, as Common::Widen makes it, but in the target's memory.
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.Narrow.data());
  target.resize(text.Narrow.size());
  std::copy(bytes, bytes + text.Narrow.size(), target.begin());
}

void Convert(const ElementValue& text, std::string& target) {
  target = text.Narrow;
}

void Convert(const ElementValue& text, std::vector<std::uint8_t>& target) {
  auto bytes = Common::Base64Decode(text.Narrow);
  if (!bytes || !text.Wide.empty())
    ThrowNoData();
  target = std::move(*bytes);
}

void Convert(const ElementValue& text, Error& target) {
  std::vector<std::uint8_t> bytes;
  Convert(text, bytes);
  target = Common::DeserializeOutcome(bytes);
}

/// Whether two names are the same. Most are short, and are compared here without a call.
[[gnu::always_inline]] inline bool IsSameName(std::string_view a, std::string_view b) {
  const std::size_t size = a.size();
  if (size != b.size())
    return false;
  // Two words that may overlap cover a name of a word or two, and two halves a shorter one.
  const auto same = [&]<class Word>(Word) {
    const auto load = [](const char* bytes) {
      Word word = 0;
      std::memcpy(&word, bytes, sizeof word);
      return word;
    };
    const std::size_t last = size - sizeof(Word);
    return ((load(a.data()) ^ load(b.data())) | (load(a.data() + last) ^ load(b.data() + last))) ==
           0;
  };
  if (size >= sizeof(std::uint64_t) && size <= 2 * sizeof(std::uint64_t))
    return same(std::uint64_t{});
  if (size >= sizeof(std::uint32_t) && size < sizeof(std::uint64_t))
    return same(std::uint32_t{});
  if (size < sizeof(std::uint32_t)) {
    for (std::size_t i = 0; i < size; ++i) {
      if (a[i] != b[i])
        return false;
    }
    return true;
  }
  return a == b;
}

class XMLPacketDeserializer final : public ReadsValuesAlike<XMLPacketDeserializer> {
public:
  XMLPacketDeserializer(std::string_view packet, std::uint64_t version, PacketOutline::Bytes bytes)
    : Outline(packet, bytes) {
    if (!Outline.IsEmpty())
      Enter(0, version);
  }

  void Reset(std::string_view packet, std::uint64_t version) {
    Outline.Parse(packet, PacketOutline::Bytes::Borrowed);
    Frames.clear();
    if (!Outline.IsEmpty())
      Enter(0, version);
  }

  void StartReadMetaInfo(const Tag& tag) override {
    if (tag.Name.empty())
      return;
    const std::size_t child = Child(tag);
    const std::uint64_t own = Outline[child].Version;
    Enter(child, own != 0 ? own : GetSubjectVersion());
  }

  void FinishReadMetaInfo(const Tag& tag) override {
    if (tag.Name.empty())
      return;
    const bool isCurrentChild = IsSameName(tag.Name, Outline[Current().Element].Name) &&
                                !tag.HasMetaInfo() && Frames.size() > 1;
    if (!isCurrentChild) {
      SAFE_ASSERT(!"XMLPacketDeserializer: Inconsistent meta.");
      ThrowInconsistentMetaInfo();
    }
    Frames.pop_back();
  }

  Tag PeekNextTag() override {
    return HasUnreadChild() ? Tag{Outline[Frames.back().NextChild].Name} : Tag{};
  }

  bool MayHaveField(std::string_view name) const override {
    if (name.empty())
      return true;
    return HasUnreadChild() &&
           (IsSameName(Outline[Frames.back().NextChild].Name, name) || Search(name));
  }

  std::uint64_t GetSubjectVersion() const override {
    if (Frames.empty())
      ThrowInconsistentMetaInfo();
    return Frames.back().Version;
  }

private:
  friend ReadsValuesAlike;

  /// An element that has been entered.
  struct Frame {
    std::size_t Element;
    std::size_t NextChild;
    std::size_t End;
    std::uint64_t Version;
  };

  template <class T>
  void ReadValue(const Tag& tag, T& target) {
    if (Frames.empty())
      ThrowNoData();
    const std::size_t element = tag.Name.empty() ? Current().Element : Child(tag);
    Convert(Outline.ValueOf(Outline[element]), target);
  }

  void Enter(std::size_t element, std::uint64_t version) {
    Frames.push_back({element, element + 1, Outline[element].End, version});
  }

  Frame& Current() {
    if (Frames.empty())
      ThrowNoMetaInfo();
    return Frames.back();
  }

  bool HasUnreadChild() const {
    return !Frames.empty() && Frames.back().NextChild != Frames.back().End;
  }

  std::optional<std::size_t> Search(std::string_view name) const {
    const Frame& frame = Frames.back();
    for (std::size_t child = frame.Element + 1; child != frame.End; child = Outline[child].End) {
      if (IsSameName(Outline[child].Name, name))
        return child;
    }
    return std::nullopt;
  }

  /// Each read uses up one position, wherever its child stands. Only a search that finds nothing
  /// does not: a field that the peer left out must not cost the fields after it.
  std::size_t Child(const Tag& tag) {
    Frame& frame = Current();
    std::optional<std::size_t> found;
    if (HasUnreadChild()) {
      const PacketOutline::Element& next = Outline[frame.NextChild];
      if (IsSameName(next.Name, tag.Name))
        found = frame.NextChild;
      else if (!tag.Strict)
        found = Search(tag.Name);
      if (found || tag.Strict)
        frame.NextChild = next.End;
    }
    if (!found)
      ThrowInconsistentMetaInfo();
    return *found;
  }

  PacketOutline Outline;
  /// From the root inwards; empty if the packet is malformed.
  std::vector<Frame> Frames;
};

}  // namespace

Common::Guid ReadPacketGuid(std::string_view text, const Common::Guid& otherwise) {
  // Services write a GUID bare or in braces; either is the same GUID.
  if (text.size() > 2 && text.front() == '{' && text.back() == '}')
    text = text.substr(1, text.size() - 2);
  return Common::GuidFromString(text).value_or(otherwise);
}

std::unique_ptr<Deserializer> CreateXMLPacketDeserializer(std::string_view packet,
                                                          std::uint64_t version) {
  return std::make_unique<XMLPacketDeserializer>(packet, version, PacketOutline::Bytes::Copied);
}

std::unique_ptr<Deserializer> CreateBorrowingXMLPacketDeserializer(std::string_view packet,
                                                                   std::uint64_t version) {
  return std::make_unique<XMLPacketDeserializer>(packet, version, PacketOutline::Bytes::Borrowed);
}

class RepeatedPacketDeserializer::Reader final {
public:
  XMLPacketDeserializer Deserializer{{}, 0, PacketOutline::Bytes::Borrowed};
};

RepeatedPacketDeserializer::RepeatedPacketDeserializer() : Current(std::make_unique<Reader>()) {}

RepeatedPacketDeserializer::~RepeatedPacketDeserializer() = default;

Deserializer& RepeatedPacketDeserializer::Read(std::string_view packet, std::uint64_t version) {
  Current->Deserializer.Reset(packet, version);
  return Current->Deserializer;
}

}  // namespace Serialization
