/*
 * Writes values through the XML packet serializer and compares the finished packets byte for byte.
 * An element stays open until its scope ends, and its traits follow its content. Finish returns
 * the whole packet, with a byte order mark and the root element around what was written. Category
 * scopes settle which elements carry a version.
 */
#include "data/packets/packet_serializer.h"

#include <array>
#include <limits>

#include <gtest/gtest.h>

#include "data/serialize/scopes.h"

namespace Serialization {
namespace {

constexpr auto PeriodTraits = MakeMetaInfo<[] {
  return std::array<MetaInfoText, 1>{{{"Is", "StringValue", "Common::TimePeriod"}}};
}>();

std::string Packet(const std::string& content) {
  return "\xEF\xBB\xBF<XML_SERIALIZER>" + content + "</XML_SERIALIZER>";
}

/// What stands between the tags of an element that holds the value.
template <class T>
std::string ContentOf(const T& value) {
  const auto out = CreateXMLPacketSerializer();
  out->Write({"v"}, value);
  const std::string packet = out->Finish();
  // The search runs forward for the opening tag and backward for the closing one; adding 3 steps
  // over "<v>".
  const std::size_t start = packet.find("<v>") + 3;
  return packet.substr(start, packet.rfind("</v>") - start);
}

TEST(PacketSerializer, WritesARecordByteForByte) {
  const auto out = CreateXMLPacketSerializer();
  {
    const CategoryScope category(*out, 55);
    const WriteMetaInfoScope period(*out, {"Period", category.Version(), PeriodTraits});
    EXPECT_EQ(out->GetCurrentTag().Name, "Period");
    out->Write({"PeriodType"}, 2u);
    out->Write({"Value"}, 30u);
  }
  out->Write({"Note"}, u"a  b");

  // Of two spaces in a row the second is written as a reference, so a reader that merges spaces
  // cannot lose it.
  EXPECT_EQ(out->Finish(),
            Packet(R"(<Period version="55"><PeriodType>2</PeriodType><Value>30</Value><traits>)"
                   R"(<trait  name="Is" type="StringValue">Common::TimePeriod</trait></traits>)"
                   "</Period><Note>a &#32;b</Note>"));
}

TEST(PacketSerializer, WritesEachKindOfValue) {
  EXPECT_EQ(ContentOf(true), "1");
  EXPECT_EQ(ContentOf(false), "0");
  EXPECT_EQ(ContentOf(std::uint8_t{255}), "255");
  EXPECT_EQ(ContentOf(std::int16_t{-1}), "-1");
  EXPECT_EQ(ContentOf(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(ContentOf(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(ContentOf(0.1), "0.1");
  EXPECT_EQ(ContentOf(1.0 / 3), "0.3333333333333333");
  EXPECT_EQ(ContentOf(1e15), "1000000000000000");
  EXPECT_EQ(ContentOf(-1.5e-5), "-1.5e-05");
  EXPECT_EQ(ContentOf(Common::MakeGuid("316e1dfb-0850-4bf9-91eb-6b80d368c870")),
            "316E1DFB-0850-4BF9-91EB-6B80D368C870");
  EXPECT_EQ(ContentOf(Common::Error()), "AQ==");
  EXPECT_EQ(ContentOf(std::vector<std::uint8_t>{'A', 'B', 'C', 'D'}), "QUJDRA==");
  EXPECT_EQ(ContentOf(u""), "");
  // Spaces at either end become references too, while ">" can stand as it is.
  EXPECT_EQ(ContentOf(u" <&>é "), "&#32;&lt;&amp;>é&#32;");
  // A line feed puts the text into a CDATA section and is written there as a carriage return and a
  // line feed.
  EXPECT_EQ(ContentOf(u"a\nb"), "<![CDATA[a\r\nb]]>");
  // In a narrow string each byte counts as the character of the same number, so 0xE9 becomes é.
  // Line ends are written as references here, without a CDATA section.
  EXPECT_EQ(ContentOf("\xE9\r\n"), "é&#13;&#10;");
}

TEST(PacketSerializer, WritesTypeTraitsBeforeValueTraitsAndABlockForAnEmptyList) {
  static constexpr auto valueTraits = MakeMetaInfo<[] {
    return std::array<MetaInfoText, 2>{{{"Obscured"}, {"Unit", "StringValue", "a<b"}}};
  }>();
  const auto out = CreateXMLPacketSerializer();
  out->Write({"a", 0, PeriodTraits, valueTraits}, 1);
  // An empty list still writes its block, whereas a tag given no list writes none.
  out->Write({"b", 0, std::span<const MetaInfoTrait>()}, 2);

  EXPECT_EQ(out->Finish(),
            Packet(R"(<a>1<traits><trait  name="Is" type="StringValue">Common::TimePeriod</trait>)"
                   R"(<trait  name="Obscured" type="NilValue"></trait>)"
                   R"(<trait  name="Unit" type="StringValue">a&lt;b</trait></traits></a>)"
                   "<b>2<traits></traits></b>"));
}

TEST(PacketSerializer, WritesAVersionOnlyWhereTheCategoryChanges) {
  const auto out = CreateXMLPacketSerializer();
  const auto writeUnder = [&](std::uint64_t version) {
    const CategoryScope category(*out, version);
    out->Write({"v", category.Version()}, version);
  };
  {
    const CategoryScope outer(*out, 7);
    // Within 7, the versions 7 and 0 write no attribute and 9 does. The last 7 writes none either,
    // since each inner scope has ended and 7 is again the one around it.
    for (const std::uint64_t version : {7, 0, 9, 7})
      writeUnder(version);
  }
  // No category is open any more, so the same 7 has to be written out.
  writeUnder(7);

  EXPECT_EQ(out->Finish(),
            Packet(R"(<v>7</v><v>0</v><v version="9">9</v><v>7</v><v version="7">7</v>)"));
}

TEST(PacketSerializer, WritesNoElementForAnEmptyName) {
  const auto out = CreateXMLPacketSerializer();
  {
    const WriteMetaInfoScope named(*out, {"a"});
    // Without a name there is no element to carry the version 3 or the traits, so both are dropped
    // and the value 5 becomes the text of "a".
    const WriteMetaInfoScope unnamed(*out, {"", 3, PeriodTraits});
    out->Write({}, 5);
  }
  EXPECT_EQ(out->Finish(), Packet("<a>5</a>"));
}

TEST(PacketSerializer, LeavesOutTheElementsOfOtherComponents) {
  // The serializer is made for component 4, so elements marked with 5 are left out.
  const auto out = CreateXMLPacketSerializer(4);
  out->Write({.Name = "other", .Component = 5}, 1);
  {
    const WriteMetaInfoScope other(*out, {.Name = "other", .Component = 5});
    // Neither this element nor the value in it names a component; they vanish because the element
    // around them is left out.
    const WriteMetaInfoScope inside(*out, {"inside"});
    out->Write({"v"}, 2);
  }
  // For an element of the serializer's own component the attribute takes the component's version,
  // 8, and not the plain version, 1.
  out->Write({.Name = "own", .Version = 1, .Component = 4, .ComponentVersion = 8}, 3);

  EXPECT_EQ(out->Finish(), Packet(R"(<own version="8">3</own>)"));
}

}  // namespace
}  // namespace Serialization
