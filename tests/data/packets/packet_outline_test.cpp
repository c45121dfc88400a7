#include "data/packets/packet_outline.h"

#include <gtest/gtest.h>

#include "files/xml/format.h"
#include "tests/support/outline/outline_check.h"

namespace Serialization {
namespace {

using namespace std::literals;
using Testing::OutlineDifference;

std::string Repeat(std::string_view text, std::size_t count) {
  std::string repeated;
  while (count-- > 0)
    repeated += text;
  return repeated;
}

// Packets as their writer writes them are outlined by a shortcut; whatever differs from them a
// little is left to the reader of any document, and must come out as that reader reads it, or be
// refused where it refuses it.
TEST(PacketOutline, ReadsPlainPacketsAndWhatAlmostIsAlikeAsTheTree) {
  const std::string packet = "\xEF\xBB\xBF" + std::string(R"(<XML_SERIALIZER><r version="7">)") +
                             R"(<b>1</b><c/><d x='1' y="2"/></r></XML_SERIALIZER>)";
  const std::string_view documents[] = {
      // Plain.
      "<a/>",
      "<a></a>",
      "<a>x y z</a>",
      packet,
      "<a>x<b>y</b>z<c version='3'>w<d/>v</c>u</a>",
      "<a version=''><b version='12x'/><c\tversion=\"9\"\r\n></c></a>",
      R"(<a><trait  name="Is" type="StringValue">T::N</trait><i>]]>&gt;</i></a>)",
      R"(<a x='"' y="'" z='1 2'><b>&#x41;</b></a>)",
      // Space where a writer puts none, or more of it.
      "<a> x</a>",
      "<a>x </a>",
      "<a>x  y</a>",
      "<a>x\ty</a>",
      "<a>\n<b/>\n</a>",
      "<a/>\n",
      " <a/>",
      "<a b = '1'/>",
      "<a b='1'c='2'/>",
      "<a b=' 1'/>",
      "<a></a >",
      "<a/ >",
      "<a xml:space='preserve'> <b> x </b> </a>",
      // Markup and texts that are not plain.
      "<a>&amp;</a>",
      "<a b='&lt;'/>",
      "<a>\xC3\xA9</a>",
      "<a>\xE2\x82\xAC</a>",
      "<a><b>\xE2\x82\xAC</b>\xE2\x82\xAC<c/></a>",
      "<a><!--c--><b/></a>",
      "<a><![CDATA[x]]></a>",
      "<?xml version='1.0'?><a/>",
      "<!DOCTYPE a><a/>",
      // Malformed.
      "",
      "<",
      "<a",
      "<a>",
      "<a><b/>",
      "<a b='1",
      "<a b='1'",
      "<a b='<'/>",
      "<a b='1' b='2'/>",
      "<a version='1' version='2'/>",
      "<a x='1' b='' c='' d='' e='' f='' g='' h='' x='2'/>",
      "</a>",
      "<a></b>",
      "<ab></a>",
      "<a></ab>",
      "<a><b></a></b>",
      "<a/><b/>",
      "<a/>x",
      "<1/>",
      "<a>x\0</a>"sv,
      "<a\0/>"sv,
      "<a>\x01</a>",
      "\xEF\xBB\xBF",
      "BXML",
  };
  for (const std::string_view document : documents)
    EXPECT_EQ(OutlineDifference(document), "") << document;
}

TEST(PacketOutline, BoundsTheNestingAsTheTreeDoes) {
  const auto nested = [](std::size_t depth) {
    return Repeat("<a>", depth) + Repeat("</a>", depth);
  };
  EXPECT_FALSE(PacketOutline(nested(Xml::MaxDepth)).IsEmpty());
  EXPECT_TRUE(PacketOutline(nested(Xml::MaxDepth + 1)).IsEmpty());
  EXPECT_EQ(OutlineDifference(nested(Xml::MaxDepth)), "");
}

// Names, texts and values are skimmed in blocks of bytes: each byte that ends a run or spoils it
// must be seen in every place of a block, and where the packet ends in the middle of one.
TEST(PacketOutline, SeesEachByteThatMattersWhereverItStands) {
  const std::string_view bytes = "<>&/='\" \t\r\n\0\x01\x7F\x80\xC3\xFF]-.:_9Z"sv;
  const std::string run(40, 'x');
  for (std::size_t at = 0; at < run.size(); ++at) {
    for (const char byte : bytes) {
      std::string spoilt = run;
      spoilt[at] = byte;
      const std::string documents[] = {
          "<a>" + spoilt + "</a>",
          "<a><" + spoilt + "/></a>",
          "<a><" + spoilt + ">1</" + spoilt + "></a>",
          "<a><b>1</b" + spoilt.substr(0, at + 1) + "></a>",
          "<a b=\"" + spoilt + "\" c='" + spoilt + "'/>",
          "<a>" + spoilt + "<b/>" + spoilt + "</a>",
      };
      for (const std::string& document : documents) {
        // Cut short as well, so that the run meets the end of a buffer of its own exact size.
        for (const std::size_t size : {document.size(), at + 5, at + 4}) {
          const std::vector<char> bytesOnly(document.begin(),
                                            document.begin() + std::min(size, document.size()));
          const std::string_view cut(bytesOnly.data(), bytesOnly.size());
          EXPECT_EQ(OutlineDifference(cut), "") << cut;
        }
      }
    }
  }
}

TEST(PacketOutline, ReadsTheTextsOfEveryLengthAcrossBlocks) {
  for (std::size_t size = 0; size < 50; ++size) {
    const std::string name = "n" + Repeat("a", size);
    const std::string text = Repeat("t", size);
    const std::string document = "<r><" + name + " version='" + std::to_string(size) + "'>" + text +
                                 "</" + name + "><e>" + text + "</e><" + name + "/></r>";
    EXPECT_EQ(OutlineDifference(document), "") << document;
    const PacketOutline outline(document);
    ASSERT_FALSE(outline.IsEmpty());
    EXPECT_EQ(outline[0].End, 4u);
    EXPECT_EQ(outline[1].Version, size);
    EXPECT_EQ(outline.ValueOf(outline[2]).Narrow, text);
  }
}

}  // namespace
}  // namespace Serialization
