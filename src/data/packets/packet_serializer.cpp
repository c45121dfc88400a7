#include "data/packets/packet_serializer.h"

#include <array>
#include <charconv>
#include <concepts>
#include <vector>

#include "base/common/base64.h"
#include "base/common/error_bytes.h"
#include "data/packets/packet_format.h"
#include "files/xml/escape.h"

namespace Serialization {
namespace {

constexpr int DoubleDigits = 16;

template <class Number, class... Style>
void AppendNumber(std::string& out, Number value, Style... style) {
  std::array<char, 32> buffer;
  out.append(buffer.begin(), std::to_chars(buffer.begin(), buffer.end(), value, style...).ptr);
}

template <std::integral Integer>
void AppendContent(std::string& out, Integer value) {
  AppendNumber(out, value);
}

void AppendContent(std::string& out, bool value) {
  out += value ? '1' : '0';
}

void AppendContent(std::string& out, double value) {
  AppendNumber(out, value, std::chars_format::general, DoubleDigits);
}

void AppendContent(std::string& out, const Common::Guid& value) {
  out += Common::GuidToString(value);
}

void AppendContent(std::string& out, std::u16string_view value) {
  Xml::EscapeText(out, value);
}

void AppendContent(std::string& out, std::string_view value) {
  Xml::EscapeLatin1Text(out, value);
}

void AppendContent(std::string& out, std::span<const std::uint8_t> value) {
  // With room for the tags that close it, so that a value of hundreds of kilobytes, such as a
  // pattern of thousands of ids, is not copied once more to append them.
  constexpr std::size_t RoomAfter = 256;
  out.reserve(out.size() + (value.size() + 2) / 3 * 4 + RoomAfter);
  Common::Base64EncodeNarrow(out, value);
}

void AppendContent(std::string& out, const Common::Error& value) {
  Common::Base64EncodeNarrow(out, Common::SerializeError(value));
}

void AppendTraits(std::string& out, const MetaInfo& traits) {
  if (!traits)
    return;
  for (const MetaInfoTrait& trait : *traits) {
    // The second blank is part of the format.
    out.append("<trait  name=\"").append(trait.Key());
    out.append("\" type=\"").append(trait.Kind()).append("\">");
    AppendContent(out, trait.Value());
    out += "</trait>";
  }
}

class XMLPacketSerializer final : public PacketSerializer {
public:
  explicit XMLPacketSerializer(std::uint32_t component) : Component(component) {}

  void Write(const Tag& tag, bool value) override { WriteValue(tag, value); }
  void Write(const Tag& tag, std::uint8_t value) override { WriteValue(tag, value); }
  void Write(const Tag& tag, std::uint16_t value) override { WriteValue(tag, value); }
  void Write(const Tag& tag, std::int16_t value) override { WriteValue(tag, value); }
  void Write(const Tag& tag, std::uint32_t value) override { WriteValue(tag, value); }
  void Write(const Tag& tag, std::int32_t value) override { WriteValue(tag, value); }
  void Write(const Tag& tag, std::uint64_t value) override { WriteValue(tag, value); }
  void Write(const Tag& tag, std::int64_t value) override { WriteValue(tag, value); }
  void Write(const Tag& tag, double value) override { WriteValue(tag, value); }
  void Write(const Tag& tag, const Common::Guid& value) override { WriteValue(tag, value); }
  void Write(const Tag& tag, const Common::Error& value) override { WriteValue(tag, value); }
  void Write(const Tag& tag, std::u16string_view value) override { WriteValue(tag, value); }
  void Write(const Tag& tag, std::string_view value) override { WriteValue(tag, value); }
  void Write(const Tag& tag, std::span<const std::uint8_t> value) override {
    WriteValue(tag, value);
  }

  void StartWriteMetaInfo(const Tag& tag) override {
    if (tag.Name.empty())
      return;
    if (IsLeftOut(tag)) {
      ++LeftOutDepth;
      return;
    }
    OpenNames.push_back(tag.Name);
    AppendStartTag(tag);
  }

  void FinishWriteMetaInfo(const Tag& tag) override {
    if (tag.Name.empty())
      return;
    if (LeftOutDepth > 0) {
      --LeftOutDepth;
      return;
    }
    AppendEndTag(tag);
    if (!OpenNames.empty())
      OpenNames.pop_back();
  }

  Tag GetCurrentTag() const override { return OpenNames.empty() ? Tag{} : Tag{OpenNames.back()}; }

  std::string Finish() override {
    Output += PacketFormat::Epilogue;
    return std::exchange(Output, {});
  }

private:
  template <class T>
  void WriteValue(const Tag& tag, const T& value) {
    if (IsLeftOut(tag))
      return;
    if (tag.Name.empty())
      return AppendContent(Output, value);
    AppendStartTag(tag);
    AppendContent(Output, value);
    AppendEndTag(tag);
  }

  bool IsFiltered(const Tag& tag) const { return Component != 0 && tag.Component != 0; }

  bool IsLeftOut(const Tag& tag) const {
    return LeftOutDepth > 0 || (IsFiltered(tag) && tag.Component != Component);
  }

  void AppendStartTag(const Tag& tag) {
    Output += '<';
    Output += tag.Name;
    if (tag.Version != 0) {
      Output.append(" ").append(PacketFormat::VersionAttribute).append("=\"");
      AppendNumber(Output, IsFiltered(tag) ? tag.ComponentVersion : tag.Version);
      Output += '"';
    }
    Output += '>';
  }

  void AppendEndTag(const Tag& tag) {
    if (tag.HasMetaInfo()) {
      Output += "<traits>";
      AppendTraits(Output, tag.TypeInfo);
      AppendTraits(Output, tag.ValueInfo);
      Output += "</traits>";
    }
    Output += "</";
    Output += tag.Name;
    Output += '>';
  }

  const std::uint32_t Component;
  std::string Output{PacketFormat::Prologue};
  std::vector<std::string_view> OpenNames;
  /// How many elements are open from the outermost one that was left out.
  std::size_t LeftOutDepth = 0;
};

}  // namespace

std::unique_ptr<PacketSerializer> CreateXMLPacketSerializer(std::uint32_t component) {
  return std::make_unique<XMLPacketSerializer>(component);
}

}  // namespace Serialization
