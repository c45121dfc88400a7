#include <span>
#include <string_view>
#include <tuple>

#include <gtest/gtest.h>

#include "files/file/buf_ifile.h"
#include "files/file/file_error.h"
#include "files/xml/format.h"
#include "tests/files/xml/documents.h"

namespace Xml::Testing {
namespace {

using namespace std::literals;

/// A document, and the line and column at which it goes wrong.
using Refusal = std::tuple<std::string_view, uint32_t, uint32_t>;

void ExpectRefused(std::span<const Refusal> refusals) {
  for (const auto& [document, line, column] : refusals) {
    const ParsedDocument parsed = ParseDocument(document);
    EXPECT_EQ(parsed.Root, nullptr) << document;
    EXPECT_EQ(parsed.Position.Line, line) << document;
    EXPECT_EQ(parsed.Position.Column, column) << document;
  }
}

TEST(TextReader, NormalisesSpaceAndResolvesMarkup) {
  const std::pair<const char*, const char*> cases[] = {
      {"<a>  x \r\n y  </a>", "a[x y]"},
      {"<a> <b/> <c /> </a >", "a[|b[]| |c[]|]"},
      {"<a>x<b/>y</a>", "a[x|b[]|y]"},
      {"<a>x <b> p </b> y</a>", "a[x |b[p]| y]"},
      {"<a>x <!-- - -- --> <?pi <?> y<!---->z</a>", "a[x yz]"},
      {"<n:a-1.b v = '  p \t \"q\"  'w=\"'&#10;\" e=''/>", "n:a-1.b(e=)(v=p \"q\")(w='\n)[]"},
      {"<a>&lt;&gt;&amp;&quot;&apos; &#32;&#x1F600;é€😀></a>", "a[<>&\"'  😀é€😀>]"},
      {"<a>x <![CDATA[ <&\r\n\t]]]]> y</a>", "a[x  <&\n\t]] y]"},
      {"<r><a xml:space='preserve'> x\r\n<b xml:space='default'> </b> </a>  y </r>",
       "r[|a(xml:space=preserve)[ x\r\n|b(xml:space=default)[ ]| ]| y]"},
      {"\xEF\xBB\xBF<?xml version='1.0'?>\n<!DOCTYPE a SYSTEM 'a'>\n<a/>\n<!-- end -->\n", "a[]"},
  };
  for (const auto& [document, tree] : cases)
    EXPECT_EQ(Parsed(document), tree) << document;
}

// A document that a person writes keeps its values as they were written, but for the tabs and
// line ends written as they are, each of which is a space, as every reader of XML takes it (a CR
// LF is one line end); a reference gives the character. The rest reads as ever.
TEST(TextReader, ReadsValuesAsWrittenWhereAsked) {
  const std::pair<const char*, const char*> cases[] = {
      {"<a v=\"/srv/out  dir\" w=' 11' x=\"\t p\r\nq \"/>",
       "a(v=/srv/out  dir)(w= 11)(x=  p q )[]"},
      {"<a v=\"\r\r\n\n\t\" w='a&#9;b&#10;c&#13;d'/>", "a(v=    )(w=a\tb\nc\rd)[]"},
      {"<a v=\"  run\n\t batch \"/>", "a(v=  run   batch )[]"},
      {"<a v=\"p q\" w=' &#32;x&amp; '/>", "a(v=p q)(w=  x& )[]"},
      {"<a v=\"  \"> x  <b v=' '/>  </a>", "a(v=  )[x |b(v= )[]|]"},
  };
  for (const auto& [document, tree] : cases) {
    const auto root = ParseDocument(document, {.ValuesAsWritten = true}).Root;
    EXPECT_EQ(root ? Describe(*root) : "failed", tree) << document;
  }
  // Control characters are still refused in a value, at the place where they stand.
  const ParsedDocument broken = ParseDocument("<a v=' \x01'/>", {.ValuesAsWritten = true});
  EXPECT_EQ(broken.Root, nullptr);
  EXPECT_EQ(broken.Position.Column, 8u);
}

// Where asked, a reference must name a character that a document may hold, as its text must;
// by default every code point is taken, as our own writers write them.
TEST(TextReader, TakesReferencesToXmlCharactersOnlyWhereAsked) {
  const std::pair<std::string_view, bool> cases[] = {
      {"&#9;&#10;&#13;&#x20;", true},
      {"&#xD7FF;&#xE000;", true},
      {"&#xFFFD;&#x10000;", true},
      {"&#x10FFFF;&#xF8E4;", true},
      {"&#0;", false},
      {"&#x1;", false},
      {"&#x1F;", false},
      {"&#xD800;", false},
      {"&#xDFFF;", false},
      {"&#xFFFE;", false},
      {"&#65535;", false},
  };
  // In a value and in a text, with where the reference stands.
  const std::tuple<std::string, std::string, TextPosition> places[] = {
      {"<a v='x", "'/>", {.Line = 1, .Column = 8}}, {"<a>\n x", "</a>", {.Line = 2, .Column = 3}}};
  for (const auto& [references, isXml] : cases) {
    for (const auto& [before, after, where] : places) {
      const std::string document = before + std::string(references) + after;
      EXPECT_NE(ParseDocument(document).Root, nullptr) << document;
      const ParsedDocument strict = ParseDocument(document, {.XmlCharactersOnly = true});
      EXPECT_EQ(strict.Root != nullptr, isXml) << document;
      if (!isXml) {
        EXPECT_EQ(strict.Position, where) << document;
      }
    }
  }
}

// Plain markup, as packets are made of, is read by shortcuts; whatever differs from it a little
// must still be read by the tokens, or refused where they refuse it.
TEST(TextReader, ReadsPlainMarkupAndWhatAlmostIsAlike) {
  const std::pair<const char*, const char*> cases[] = {
      {"<a><b>x y</b><c></c><d>1</d></a>", "a[|b[x y]||c[]||d[1]|]"},
      {"<a><b>x  y</b><b> x</b><b>x </b><b>x\ty</b></a>", "a[|b[x y]||b[x]||b[x]||b[x y]|]"},
      {"<a><b>x</b ><b >y</b><b>z</b\n></a>", "a[|b[x]||b[y]||b[z]|]"},
      {"<a><b>&lt;</b><b>\xC3\xA9</b><b>x<![CDATA[y]]></b><b>x<c/>y</b></a>",
       "a[|b[<]||b[\xC3\xA9]||b[xy]||b[x|c[]|y]|]"},
      {"<a> <b>x</b> </a>", "a[|b[x]|]"},
      {"<a xml:space='preserve'><b>x y</b> <c> z</c></a>",
       "a(xml:space=preserve)[|b[x y]| |c[ z]|]"},
      {"<a b=\"1\"c='2' d = \"3\" e=\" x  y \" f='\"' g=\"'\"/>",
       "a(b=1)(c=2)(d=3)(e=x y)(f=\")(g=')[]"},
      // End tags are compared a word at a time where the document goes on far enough.
      {"<a><abcdefghijklmnopq>x</abcdefghijklmnopq><abcdefgh></abcdefgh><b>y</b></a>",
       "a[|abcdefghijklmnopq[x]||abcdefgh[]||b[y]|]"},
  };
  for (const auto& [document, tree] : cases)
    EXPECT_EQ(Parsed(document), tree) << document;

  const Refusal broken[] = {
      {"<a><b>x</c></a>", 1, 8},
      {"<a><b>x</bc></a>", 1, 8},
      {"<a><bc>x</b></a>", 1, 9},
      {"<a><b>x</b></a><c/>", 1, 16},
      {"<a><b c='1' c='2'/></a>", 1, 13},
      {"<a><b c='1'c='<'/></a>", 1, 12},
      {"<r><abcdefghijk>x</abcdefghijl><p>0123456789</p></r>", 1, 18},
      {"<r><abcdefghijklmnopq>x</abcdefghijklmnopr><p>0123456789</p></r>", 1, 24},
      {"<r><abcdefghijk>x</abcdefghijl></r>", 1, 18},
  };
  ExpectRefused(broken);
}

TEST(TextReader, EndsALongRunOfTextAtWhateverFollowsIt) {
  const std::string run(40, 'x');  // longer than the blocks in which text is skimmed
  EXPECT_EQ(Parsed("<a>" + run + "&amp;" + run + "é" + run + " <b/>" + run + "</a>"),
            "a[" + run + "&" + run + "é" + run + " |b[]|" + run + "]");

  const ParsedDocument broken = ParseDocument("<a>" + run + "\x01</a>");
  EXPECT_EQ(broken.Root, nullptr);
  EXPECT_EQ(broken.Position.Column, 44u);
}

TEST(TextReader, TellsWhereADocumentGoesWrong) {
  const Refusal cases[] = {
      {"", 1, 1},
      {"\tx", 1, 9},
      {"</a>", 1, 1},
      {"<a>", 1, 4},
      {"<a>\r\n  </b>", 2, 3},
      {"<a></a b>", 1, 8},
      {"<a/>\nx", 2, 1},
      {"<a/><b/>", 1, 5},
      {"<a b='1' b='2'/>", 1, 10},
      {"<a b/>", 1, 5},
      {"<a b=1/>", 1, 5},
      {"<a b='<'/>", 1, 7},
      {"<a><1/></a>", 1, 4},
      {"<a>x\0</a>"sv, 1, 5},
      {"<a><![CDATA[\x01]]></a>", 1, 13},
      {"<!-- \x01 --><a/>", 1, 6},
      // Markup that the end of the document cuts short.
      {"<a/><!-- end -", 1, 15},
      {"<a/>\n<?pi ?", 2, 7},
      {"<a/><![CDATA[", 1, 14},
      {"<!DOCTYPE a", 1, 12},
      // A document's type is declared before its root only.
      {"<a/><!DOCTYPE a>", 1, 5},
      {"<a> <!DOCTYPE a></a>", 1, 5},
      {"<!DOCTYPE a [<!ENTITY e 'x'>]><a/>", 1, 13},
      {"<a>&e;</a>", 1, 4},
      {"<a>&#;</a>", 1, 4},
      {"<a>&#X41;</a>", 1, 4},
      {"<a>&#-65;</a>", 1, 4},
      {"<a>&#x110000;</a>", 1, 4},
      {"<a>&#4294967361;</a>", 1, 4},
      {"<a>ok\xC0\x80</a>", 1, 6},
      {"<a>é\xEF\xBF\xBF</a>", 1, 6},
      {"<a>\xED\xA0\x80</a>", 1, 4},
  };
  ExpectRefused(cases);
}

TEST(TextReader, RefusesEveryPrefixOfADocument) {
  const std::string document = "<?x?><!--c--><a b='&amp;'>😀&#x41;<![CDATA[]]]><c/></a>";
  ASSERT_NE(Parsed(document), "failed");
  for (size_t size = 0; size < document.size(); ++size) {
    // A buffer of the exact size lets the sanitizer see a read beyond it.
    const std::vector<char> prefix(document.begin(), document.begin() + size);
    EXPECT_EQ(Parsed({prefix.data(), size}), "failed") << size;
  }
}

TEST(TextReader, FindsADuplicateAmongManyAttributes) {
  std::string tag = "<a";
  for (int i = 0; i < 40; ++i)
    tag += " n" + std::to_string(i) + "=''";
  EXPECT_NE(Parsed(tag + ">" + tag + "/></a>"), "failed");
  EXPECT_EQ(Parsed(tag + " n30=''/>"), "failed");
}

TEST(TextReader, BoundsTheNesting) {
  const auto nested = [](size_t depth) { return Repeat("<a>", depth) + Repeat("</a>", depth); };
  EXPECT_NE(ParseDocument(nested(MaxDepth)).Root, nullptr);
  EXPECT_EQ(ParseDocument(nested(MaxDepth + 1)).Root, nullptr);
}

TEST(TextReader, ReadsAFileOfSeveralChunks) {
  const std::string text = Repeat("€", ChunkSize);
  buf_ifile file("skipped<a>" + text + "</a>");
  file.Seek(7);
  const auto root = ParseDocument(file).Root;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Common::Utf16ToUtf8(root->Text[0]), text);
}

TEST(TextReader, FailsWhenTheInputDoesOrNeverEnds) {
  struct FailsAtItsEnd final : i_file {
    size_t Read(void* buffer, size_t size) override {
      if (Failed())
        return 0;
      SetError(FileSystem::MakeError(FileSystem::Code::ReadFailed));
      return "<a/>"sv.copy(static_cast<char*>(buffer), size);
    }
  } failing;
  EXPECT_EQ(ParseDocument(failing).Root, nullptr);
  EXPECT_EQ(failing.GetError().GetCode(), 0x40001u);

  struct Zeros final : i_file {
    size_t Read(void* buffer, size_t size) override {
      std::fill_n(static_cast<char*>(buffer), size, '\0');
      return size;
    }
  } zeros;
  EXPECT_EQ(ParseDocument(zeros).Root, nullptr);
}

}  // namespace
}  // namespace Xml::Testing
