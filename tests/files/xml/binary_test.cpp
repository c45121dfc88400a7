/*
 * Checks the binary form of a document byte by byte: what the writer produces, what the reader
 * takes in both versions, and what each of them refuses. Expected trees are compared as the text
 * that Describe gives, and "failed" stands for a document that did not parse.
 */
#include <gtest/gtest.h>

#include "files/file/buf_ifile.h"
#include "files/xml/binary_writer.h"
#include "files/xml/format.h"
#include "tests/files/xml/documents.h"

namespace Xml::Testing {
namespace {

using namespace std::literals;

// Both hold <a k="é">x<b/><b/>z</a>; version 2 has a raw item between the children.
const std::string Version1 =
    "BXML\1\1"
    "\0\1a\1\1\1k\2é\3\1x"
    "\2\1b\0\1\0\0"
    "\2\0\1\0\1z"s;
// The s suffix keeps the bytes after the first NUL, at which a plain literal would end when made
// into a string.
const std::string Version2 =
    "BXML\2\1"
    "\1\1a\2\1k\4é\0\2x"
    "\11\1b\0\0\0\5\xFF\xFF"
    "\11\0\0\0\2z\0"s;
constexpr const char* Tree = "a(k=é)[x|b[]||b[]|z]";

// A name is written as its number, and spelled out only when that number is new: the first b is
// "\2\1b", the second just "\2".
TEST(BinaryForm, SpellsEachNameOnce) {
  EXPECT_EQ(Written(*ParseDocument("<a k='é'>x<b/><b/>z</a>").Root, {.Binary = true}), Version1);
}

// 300 is 2 * 128 + 44, so the low seven bits go first with the high bit set (0xAC), then 2.
TEST(BinaryForm, WritesLongLengthsAsVarints) {
  Node root("a");
  root.Text[0].assign(300, u'x');
  const std::string bytes = Written(root, {.Binary = true});
  EXPECT_EQ(bytes, "BXML\1\1\0\1a\0\1\xAC\2"s + std::string(300, 'x'));
  EXPECT_EQ(Parsed(bytes), Describe(root));
}

TEST(BinaryForm, ReadsBothVersionsButNoPrefixOfThem) {
  for (const std::string& document : {Version1, Version2}) {
    buf_ifile file{std::string_view(document)};
    EXPECT_EQ(Describe(*ParseDocument(file).Root), Tree);
    for (size_t size = 0; size < document.size(); ++size)
      EXPECT_EQ(Parsed(document.substr(0, size)), "failed") << size;
  }
  // Both attributes refer to name 0, which is "a"; the first value is kept.
  EXPECT_EQ(Parsed("BXML\1\1\0\1a\2\0\1x\0\1y\1\0"s), "a(a=x)[]");
}

// The tree leaves raw items out, so only a reader of events sees these two bytes.
TEST(BinaryForm, HandsRawItemsOn) {
  struct : xml_reader_interface {
    void RawItem(std::string_view bytes) override { Raw += bytes; }
    std::string Raw;
  } target;
  EXPECT_TRUE(ReadDocument(Version2, target));
  EXPECT_EQ(target.Raw, "\xFF\xFF");
}

// The numbers sit just past a limit: "\x80\x80\x80\x80\x10" is 2^32, and "\x81\x08" announces 1025
// bytes of name. A million nested elements must give a failure, not exhaust the stack.
TEST(BinaryForm, RefusesHostileInput) {
  const std::pair<const char*, std::string> cases[] = {
      {"unknown version", "BXML\3\1\0\1a\0\1\0"s},
      {"no texts", "BXML\1\1\0\1a\0\0\0"s},
      {"huge length", "BXML\1\1\0\1a\0\1\xFF\xFF\xFF\xFF\x0Fx"s},
      {"huge count", "BXML\1\1\0\1a\0\xFF\xFF\xFF\xFF\x0F\0"s},
      {"number beyond 32 bits", "BXML\1\1\0\1a\0\1\x80\x80\x80\x80\x10"s},
      {"endless number", "BXML\1\1\0\1a\0\1\x80\x80\x80\x80\x80\0"s},
      {"malformed UTF-8", "BXML\1\1\0\1a\0\1\1\xFF"s},
      {"long name", "BXML\1\1\0\x81\x08"s + std::string(1025, 'a') + "\0\1\0"s},
      {"deep version 1", "BXML\1\1\0\1a\0\2\0"s + Repeat("\0\0\2\0"sv, 1'000'000)},
      {"deep version 2", "BXML\2\1\1\1a\0\0"s + Repeat("\1\0\0"sv, 1'000'000)},
  };
  for (const auto& [fault, document] : cases)
    EXPECT_EQ(Parsed(document), "failed") << fault;
}

TEST(BinaryForm, WritesNothingThatWouldNotReadBack) {
  Node root("a");
  for (int i = 0; i < 255; ++i)
    root.SetAttribute("n" + std::to_string(i), u"");
  EXPECT_EQ(Parsed(Written(root, {.Binary = true})), Describe(root));

  // This is the 256th attribute, one more than the form takes. The refusal has to come before any
  // byte reaches the file.
  root.SetAttribute("more", u"");
  Common::MemoryFile file;
  EXPECT_FALSE(WriteBinaryDocument(root, file));
  EXPECT_EQ(file.GetBuffer(), "");
}

}  // namespace
}  // namespace Xml::Testing
