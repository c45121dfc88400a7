/*
 * Reads packets through a stream that asks a callback for the next piece of the document.
 * NextChild moves to a child, which is then entered, taken whole as its raw markup, or left alone
 * and passed over by the following NextChild. Finish comes last. The tests check that the cuts
 * between pieces do not change the result, and that malformed documents are refused.
 */
#include "data/packets/packet_stream.h"

#include <gmock/gmock.h>

#include "data/serialize/error_codes.h"
#include "tests/support/errors.h"

namespace Serialization {
namespace {

/// Walks a document given in pieces of `size`: elements whose name starts with "e" are entered and
/// written as name(...), with their version if they have one; the others are taken whole.
std::string Walk(std::string_view document, std::size_t size) {
  std::size_t offset = 0;
  PacketStream packet([&]() -> std::optional<std::string_view> {
    // An empty optional marks the end of the document.
    if (offset == document.size())
      return std::nullopt;
    // The last piece may be shorter than asked for, so the offset moves by the piece's real length
    // and ends exactly at the document's size.
    const std::string_view piece = document.substr(offset, size);
    offset += piece.size();
    return piece;
  });
  std::string walk;
  // The lambda calls itself for each element it enters, which needs a named function type.
  const std::function<void(bool)> children = [&](bool isDocument) {
    while (packet.NextChild()) {
      // The name is used again after EnterChild has moved the packet on, so it is held in a string
      // of its own.
      const std::string name = packet.ChildName();
      if (name.starts_with('e')) {
        const std::uint64_t version = packet.EnterChild();
        // A version of 0 counts as none and is not shown; version 5 on e2 gives "e2:5(".
        walk += name + (version ? ":" + std::to_string(version) : "") + "(";
        children(false);
        walk += ")";
      } else {
        walk += "[" + std::string(packet.TakeChild()) + "]";
      }
      // A document has one root, so the walk stops asking after it and leaves whatever follows to
      // Finish.
      if (isDocument)
        return;
    }
  };
  children(true);
  packet.Finish();
  return walk;
}

TEST(PacketStream, WalksTheSameHoweverTheBytesArrive) {
  // Text directly inside an entered element leaves no trace in the walk: the "t" after y in the
  // first case is not in the expected string. Inside a child taken whole, every byte is kept.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"\xEF\xBB\xBF<e><x>1</x><e2 version=\"5\"><y a='>'/>t</e2></e>",
       "e([<x>1</x>]e2:5([<y a='>'/>]))"},
      {"<?xml version=\"1.0\"?><!-- <x> --><e> <e1/> <x><![CDATA[</x>]]><x/></x></e>\n<!-- end -->",
       "e(e1()[<x><![CDATA[</x>]]><x/></x>])"},
      {"<e><x><x>a</x><?pi <x>?></x></e >", "e([<x><x>a</x><?pi <x>?></x>])"},
      // Tags longer than sixteen bytes, with a quote before or after the sixteenth.
      {"<e><x a='>' bbbbbbbbbbbbbbbbbbbbbb=\"x\">t</x><x cccccccccccccccccccc=\"'>\"/></e>",
       "e([<x a='>' bbbbbbbbbbbbbbbbbbbbbb=\"x\">t</x>][<x cccccccccccccccccccc=\"'>\"/>])"},
      {"<e version=\"12\"                 ><x/></e                  >", "e:12([<x/>])"},
      // Within a child taken whole: text longer than sixteen bytes between tags, tags with
      // quotes, empty ones, and markup.
      {"<e><x>some twenty-odd bytes<y>of text</y>and then sixteen more</x></e>",
       "e([<x>some twenty-odd bytes<y>of text</y>and then sixteen more</x>])"},
      {"<e><x>exactly sixteen.<y>a</y></x></e>", "e([<x>exactly sixteen.<y>a</y></x>])"},
      {"<e><x><z/>t<y></y><y a='>' b=\"/>\"/><!--<y>--></x><x><z/></x></e>",
       "e([<x><z/>t<y></y><y a='>' b=\"/>\"/><!--<y>--></x>][<x><z/></x>])"},
  };
  for (const auto& [document, expected] : cases) {
    // Pieces of one and three bytes cut tags, quotes and comment marks in the middle, while the
    // last size gives the document at once.
    for (const std::size_t size : {std::size_t{1}, std::size_t{3}, document.size()})
      EXPECT_EQ(Walk(document, size), expected) << document << " in pieces of " << size;
  }
}

TEST(PacketStream, ChecksAChildThatItPassesOver) {
  for (const std::string_view document : {"<e><x></y><z/></e>", "<e><x a=1/><z/></e>"}) {
    SCOPED_TRACE(document);
    std::string_view rest = document;
    PacketStream packet([&]() -> std::optional<std::string_view> {
      return std::exchange(rest, std::string_view());
    });
    ASSERT_TRUE(packet.NextChild());
    packet.EnterChild();
    // This only reaches x. Its wrong closing tag or unquoted value comes to light when the next
    // call has to pass over it.
    ASSERT_TRUE(packet.NextChild());
    EXPECT_ERROR(Code::InconsistentMetaInfo, packet.NextChild());
  }
}

TEST(PacketStream, RefusesWhatIsNoElementOrEndsEarly) {
  // The long attribute names push the fault past the sixteenth byte of the tag. A name that starts
  // with é is refused as well, although XML itself would allow it.
  for (const std::string_view document :
       {"<e><x></e>", "<e></f>", "<e><x a='<'/></e>", "<e>", "<e></e>text", "<e></e><e></e>", "<>",
        "<e><x>", "<e><!-- </e>", "<e><1x/></e>", "<e><x\x01/></e>", "<e><\xC3\xA9/></e>",
        "<e></e\x01>", "<e><x aaaaaaaaaaaaaaaaaaaaaaaa='<'/></e>",
        "<e><x aaaaaaaaaaaaaaaaaaaaaaaa <y/></e>", "<e><x><y a='<'/></x></e>"}) {
    SCOPED_TRACE(document);
    EXPECT_ERROR(Code::InconsistentMetaInfo, Walk(document, 2));
  }
}

}  // namespace
}  // namespace Serialization
