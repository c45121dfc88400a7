/*
 * Checks the writers of XML text: the escaping they rest on, WriteDocument for whole trees and
 * XmlTextWriter for output element by element. Results are compared with exact bytes, read back by
 * the reader of this library, and finally given to xmllint, so that a mistake shared by writer and
 * reader would still show. SmallDisk provides the failing output.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "files/xml/escape.h"
#include "files/xml/xml_text_writer.h"
#include "tests/files/xml/documents.h"
#include "tests/support/temporary_folder.h"

namespace Xml::Testing {
namespace {

using namespace std::literals;

// Reading collapses runs of spaces, so those at the edges and inside a run become references:
// three spaces are written " &#32; ". A text with a line end goes into CDATA unless it holds
// something that would not come back from there, such as a CR, "]]>" or a character that XML
// forbids. Lenient output writes U+FFFE as its bytes and half of a surrogate pair as U+FFFD.
TEST(EscapeText, ChoosesBetweenCDataAndReferences) {
  const std::tuple<std::u16string_view, EscapeOptions, const char*> cases[] = {
      {u" a   b ", {}, "&#32;a &#32; b&#32;"},
      {u"<&>\"'\t\0é😀"sv, {}, "&lt;&amp;>\"'&#9;&#0;é😀"},
      {u" <\t\n😀", {}, "<![CDATA[ <\t\r\n😀]]>"},
      {u"a\r\nb", {}, "a&#13;&#10;b"},
      {u"]]>\n", {}, "]]&gt;&#10;"},
      {u"]]]>]>] ]>", {}, "]]]&gt;]>] ]>"},
      {u"\n\xDC00\xFFFE\xD800", {}, "&#10;&#56320;&#65534;&#55296;"},
      {u"\"\n", {.Attribute = true}, "&quot;&#10;"},
      {u"\xFFFE\xD800", {.Lenient = true}, "\xEF\xBF\xBE\xEF\xBF\xBD"},
      {u"\n\xFFFF", {.Lenient = true}, "<![CDATA[\r\n\xEF\xBF\xBF]]>"},
  };
  for (const auto& [text, options, expected] : cases) {
    std::string escaped;
    EscapeText(escaped, text, options);
    EXPECT_EQ(escaped, expected);
  }

  std::string latin1;
  EscapeLatin1Text(latin1, "\xE9<");
  // The result is appended, and CDATA is chosen for each call on its own.
  EscapeLatin1Text(latin1, "\xFF\n");
  EXPECT_EQ(latin1, "é&lt;<![CDATA[ÿ\r\n]]>");
}

// Attributes come out in the order of their names. Compact output breaks a line only where the
// text had a space, so "x<b/>y" stays together while "y <c/>" is split.
TEST(WriteDocument, LaysOutTheTree) {
  constexpr WriteFlags Compact{.NoDeclaration = true};
  constexpr WriteFlags Indented{.Indent = true, .NoDeclaration = true};
  const std::tuple<const char*, WriteFlags, const char*> cases[] = {
      {"<a/>",
       {.Indent = true, .ByteOrderMark = true},
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<a>\r\n</a>\r\n"},
      {"<a z='1' b='\"'/>", Compact, "<a b=\"&quot;\" z=\"1\"/>\r\n"},
      {"<a>x<b/>y<c/>z</a>", Indented,
       "<a>\r\n\tx\r\n\t<b />\r\n\ty\r\n\t<c />\r\n\tz\r\n</a>\r\n"},
      {"<a><b><c>t</c> <d/></b></a>", Indented,
       "<a>\r\n\t<b>\r\n\t\t<c>t</c>\r\n\t\t<d />\r\n\t</b>\r\n</a>\r\n"},
      {"<a>x<b/>y <c/> <d/> z</a>", Compact, "<a>x<b/>y\r\n<c/>\r\n<d/>\r\nz</a>\r\n"},
  };
  for (const auto& [document, flags, expected] : cases) {
    EXPECT_EQ(Written(*ParseDocument(document).Root, flags), expected);
    // Writing what was just written must change nothing, or a file would drift each time it is
    // saved.
    EXPECT_EQ(Written(*ParseDocument(expected).Root, flags), expected);
  }

  // References mean nothing inside a comment, and "--" may not stand there, so a zero-width space
  // parts the hyphens and U+FFFD replaces the forbidden character.
  Node comment(CommentName);
  comment.Text[0] = u"a--b\n\xFFFF";
  EXPECT_EQ(Written(comment, Compact), "<!-- a-\u200B-b\r\n\uFFFD -->\r\n");
}

// Three pieces in a row, 12 * 12 * 12 = 1728 texts, put each one at the start, in the middle and
// at the end, and form sequences across pieces such as CR LF or "]" before "]]>". The empty piece
// adds the shorter texts, and the sv suffix keeps the NUL from ending its literal.
TEST(WriteDocument, KeepsEveryUnitOfTextsAndValues) {
  const std::u16string_view pieces[] = {u"",  u" ",  u"\n",   u"\r", u"]]>",    u"]",
                                        u"<", u"\"", u"\0"sv, u"😀",  u"\xD800", u"a"};
  Node root("r");
  for (const auto first : pieces) {
    for (const auto second : pieces) {
      for (const auto third : pieces) {
        Node& child = root.AppendChild("c");
        child.Text[0].append(first).append(second).append(third);
        child.SetAttribute("v", child.Text[0]);
      }
    }
  }
  // Indenting is the harder case, since the added space must not leak into any text.
  const auto copy = ParseDocument(Written(root, {.Indent = true})).Root;
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->Children.size(), root.Children.size());
  for (size_t i = 0; i < root.Children.size(); ++i) {
    ASSERT_EQ(copy->Children[i]->Text, root.Children[i]->Text);
    ASSERT_EQ(copy->Children[i]->GetAttribute("v", u"none"), root.Children[i]->Text[0]);
  }
}

TEST(WriteDocument, ReportsAFullDisk) {
  for (const bool binary : {false, true}) {
    // Five bytes end inside the output of either form; the binary header alone takes six.
    SmallDisk disk(5);
    WriteDocument(Node("a"), disk, {.Binary = binary});
    EXPECT_EQ(disk.GetError().GetCode(), 0x40004u);
  }
}

TEST(XmlTextWriter, IndentsElementsAndKeepsTextInline) {
  Common::MemoryFile file;
  XmlTextWriter writer(file);
  writer.StartStylesheet();
  writer.WriteAttribute("type", u"text/xsl");
  // Text has no place in a processing instruction; the refused word must leave no trace in the
  // output below.
  EXPECT_FALSE(writer.WriteText(u"refused"));
  writer.StartElement("log");
  writer.StartElement("a");
  writer.StartElement("b");
  EXPECT_EQ(writer.GetElementPath(), "log/a/b");
  writer.WriteText(u"x<");
  writer.EndElement();
  writer.StartElement("c");
  writer.EndElement();
  writer.EndElement();
  writer.StartElement("event");
  writer.WriteAttribute("id", u"1\n");
  writer.EndElement();
  EXPECT_TRUE(writer.EndElement());

  // Elements are indented by two spaces, but one that holds text closes on the same line, since
  // added space would become part of the text.
  EXPECT_EQ(file.GetBuffer(),
            "<?xml-stylesheet type=\"text/xsl\"?>\r\n<log>\r\n  <a>\r\n"
            "    <b>x&lt;</b>\r\n    <c/>\r\n  </a>\r\n"
            "  <event id=\"1&#10;\"/></log>");
}

TEST(XmlTextWriter, HandsOverTheErrorOfAShortWrite) {
  // Even "<log" is longer than three bytes, so the first write comes up short.
  SmallDisk disk(3);
  XmlTextWriter writer(disk);
  EXPECT_FALSE(writer.StartElement("log"));
  EXPECT_EQ(writer.TakeError().GetCode(), 0x40004u);
  // Taking the error hands it to the caller, after which the output counts as good again.
  EXPECT_TRUE(writer.CheckOutput());
}

// Each statement runs in a child process, and the pattern is sought in what it prints as it dies,
// so renaming the asserted members breaks this test.
TEST(XmlTextWriterDeathTest, AssertsOnMisuse) {
  Common::MemoryFile file;
  EXPECT_DEATH(XmlTextWriter(file).WriteAttribute("a", u""), "IsElementOpened");
  EXPECT_DEATH(XmlTextWriter(file).EndElement(), "Elements.empty");
}

TEST(Writers, AreUnderstoodByAnotherParser) {
  constexpr std::u16string_view Line = u" <é&😀>  \"'\t\r ";
  constexpr std::u16string_view Lines = u"<one>]]>\n two]]>";
  Node root("r");
  root.SetAttribute("v", Line);
  // The hyphens would make the document malformed for xmllint if they were written as they are.
  root.AppendChild(CommentName).Text[0] = u"--";
  root.AppendChild("t").Text[0] = Lines;

  Common::MemoryFile stream;
  XmlTextWriter writer(stream);
  writer.StartElement("r");
  writer.WriteAttribute("v", Line);
  writer.StartElement("t");
  writer.WriteText(Lines);
  writer.EndElement();
  writer.EndElement();

  const ::Testing::TemporaryFolder folder;
  for (const std::string& document :
       {Written(root, {.Indent = true, .ByteOrderMark = true}), stream.TakeBuffer()}) {
    // Needs xmllint on the path. The value and the text are joined into one string, to which
    // xmllint adds the final line end expected below; "/" binds before "+", so the path of "out"
    // is formed first.
    const std::string command = "xmllint --xpath 'concat(/r/@v, /r/t)' " +
                                folder.Write("in.xml", document) + " > " + folder / "out";
    ASSERT_EQ(std::system(command.c_str()), 0) << document;
    EXPECT_EQ(folder.Read("out"), " <é&😀>  \"'\t\r <one>]]>\n two]]>\n");
  }
}

}  // namespace
}  // namespace Xml::Testing
