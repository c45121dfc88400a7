#include "command_shared/parsers/file_arguments.h"

#include "files/file/memory_file.h"
#include "tests/support/errors.h"
#include "tests/support/scoped_variable.h"

namespace CommandLine {
namespace {

using Texts = std::vector<std::u16string>;

template <typename Loaded>
Loaded Load(Loaded (*load)(i_file&), std::string_view content) {
  Common::MemoryFile file;
  file.WriteChecked(content);
  file.Rewind();
  return load(file);
}

TEST(FileArguments, AnyRunOfLineEndsIsOneBreak) {
  EXPECT_EQ(Load(LoadCommandLines, "\na b \r\n\r\nü\r \t\rlast"),
            (std::vector<Texts>{{u"a", u"b"}, {u"ü"}, {u"last"}}));
  EXPECT_EQ(Load(LoadCommandLines, ""), std::vector<Texts>{});
  // A byte that is no UTF-8 is kept as itself, as in the program's arguments: two stay two.
  EXPECT_EQ(Load(LoadCommandLines, "p\xE4ss p\xFCss \xC3\xBC\xC3"),
            (std::vector<Texts>{{u"p\uF8E4ss", u"p\uF8FCss", u"\u00FC\uF8C3"}}));
  EXPECT_EQ(Load(LoadTextFileArguments, "--a=\"1 2\"\n--b --c"),
            (Texts{u"--a=\"1 2\"", u"--b", u"--c"}));
  // The UTF-8 signature that an editor writes first is no part of the first line; one that stands
  // anywhere else is a character of its line.
  EXPECT_EQ(Load(LoadTextFileArguments, "\xEF\xBB\xBF--a=1\n\xEF\xBB\xBF--b"),
            (Texts{u"--a=1", u"\uFEFF--b"}));
  EXPECT_EQ(Load(LoadCommandLines, "\xEF\xBB\xBF\r\nlist"), (std::vector<Texts>{{u"list"}}));
}

TEST(FileArguments, RefusesALineThatWouldBeCutOrSwallowed) {
  const std::pair<std::string_view, const char16_t*> cases[] = {
      {"--a=1\r\n\r\n--b=\"2 --c=3\n",
       u"The double quote at character 5 of line 3 of the file is never closed."},
      {std::string_view("--a=1\r--b=2\r\n--c=x\0y", 20),
       u"Line 3 of the file holds a NUL character at character 6."},
      {std::string_view("--a=\xE4\xC3\xBC\0", 8),
       u"Line 1 of the file holds a NUL character at character 7."},
      // Counted after the signature, which is none of the line's characters.
      {std::string_view("\xEF\xBB\xBF--a=\0\n", 9),
       u"Line 1 of the file holds a NUL character at character 5."},
  };
  for (const auto& [content, text] : cases) {
    const Common::Error error =
        Testing::ErrorOf([content = content] { Load(LoadTextFileArguments, content); });
    EXPECT_EQ(error.GetCode(), 0x1510001u);
    EXPECT_EQ(error.GetText(), text);
  }
}

TEST(FileArguments, RefusesMoreArgumentsThanAnyCommandTakesAtTheLineThatBringsThem) {
  std::string lines;
  for (int each = 0; each < 65535; ++each)
    lines += "a\n";
  EXPECT_EQ(Load(LoadTextFileArguments, lines + "b").size(), 65536u);
  const Common::Error error =
      Testing::ErrorOf([&] { Load(LoadTextFileArguments, lines + "\nb c\n"); });
  EXPECT_EQ(error.GetCode(), 0x1510001u);
  EXPECT_EQ(error.GetText(), u"The arguments of the file up to line 65537 are more than 65536.");
}

TEST(FileArguments, AReadErrorIsNotAnEmptyFile) {
  struct BrokenFile final : i_file {
    std::size_t Read(void*, std::size_t) override {
      SetError(Common::Error(5));
      return 0;
    }
  };
  for (const auto load : {LoadTextFileArguments, LoadXmlFileArguments}) {
    BrokenFile file;
    EXPECT_ERROR(0x1510043, load(file));
  }
  BrokenFile file;
  EXPECT_ERROR(0x1510043, LoadCommandLines(file));
}

TEST(FileArguments, TheVersionOfAnXmlCommandChoosesItsForm) {
  const Testing::ScopedVariable place("PLACE", "/mnt/a b");
  const std::string rest = R"( value="list vaults"><loc value="%PLACE%"><x/></loc><full/></c>)";

  // A variable is its reader's, as in a line: the command's words are parted first.
  const Testing::ScopedVariable words("WORDS", "list vaults");
  EXPECT_EQ(Load(LoadXmlFileArguments, "<c version=\"11\"" + rest),
            (Texts{u"list", u"vaults", u"--loc=%PLACE%", u"--full="}));
  EXPECT_EQ(Load(LoadXmlFileArguments, R"(<c version="11" value="%WORDS% x"/>)"),
            (Texts{u"%WORDS%", u"x"}));
  // A value is what is written between its quotes, every blank where it stands; a tab or a line
  // end written as it is is a space there, and only its reference the character.
  EXPECT_EQ(Load(LoadXmlFileArguments,
                 "<c version='11' value=' list  vaults\t'><loc value=' /srv/out  dir\t'/></c>"),
            (Texts{u"list", u"vaults", u"--loc= /srv/out  dir "}));
  EXPECT_EQ(Load(LoadXmlFileArguments,
                 "<c version='11' value='  run\r\n\t batch '><loc value='a\nb&#9;c'/></c>"),
            (Texts{u"run", u"batch", u"--loc=a b\tc"}));
  // A character that stands for a byte elsewhere is itself here, carried as the command line
  // carries the same bytes: each of them escaped, and the rest of the argument with them.
  EXPECT_EQ(
      Load(LoadXmlFileArguments,
           "<c version='11' value='a&#xF8E4;'><p value='\xC3\xBC&#xF8E4;'/>"
           "<q value='\xC3\xBC&#xF87F;'/></c>"),
      (Texts{u"a\uF8EF\uF8A3\uF8A4", u"--p=\uF8C3\uF8BC\uF8EF\uF8A3\uF8A4", u"--q=\u00FC\uF87F"}));
  for (const std::string start : {"<c", "<c version=\"10\""}) {
    EXPECT_EQ(Load(LoadXmlFileArguments, start + rest),
              (Texts{u"/list vaults", u"/loc:/mnt/a b", u"/full:"}));
  }
}

TEST(FileArguments, SaysWhatIsWrongWithAnXmlCommand) {
  const std::pair<const char*, std::u16string> cases[] = {
      {"<c value=\"a\">\n<x></c>", u"Line: 2; Column: "},
      {R"(<c version="11" value=""/>)", u"The root tag must have attribute 'value'."},
      {"<c version='11' value=' \t\r\n \n'/>", u"The root tag must have attribute 'value'."},
      {"<c version='11' value='&#32;\xE2\x80\x8B'/>", u"The root tag must have attribute 'value'."},
      {R"(<c version="11.0" value="a"/>)", u"The version is unknown."},
      {R"(<c version=" 11" value="a"/>)", u"The version is unknown."},
      {"<c version='11\n' value='a'/>", u"The version is unknown."},
      // A reference names a character that XML allows, or the document is none.
      {R"(<c version="11" value="a"><p value="x&#0;y"/></c>)", u"Line: 1; Column: 38."},
      {"<c version='11' value='a'>\n <p value='&#x1;'/></c>", u"Line: 2; Column: 12."},
      {"<c version='11' value='a &#xD800;'/>", u"Line: 1; Column: 26."},
      {"<c version='11' value='a'>\n\n<p value='&#65534;'/></c>", u"Line: 3; Column: 11."},
  };
  for (const auto& [xml, reason] : cases) {
    const Common::Error error = Testing::ErrorOf([xml = xml] { Load(LoadXmlFileArguments, xml); });
    EXPECT_EQ(error.GetCode(), 0x1510045u);
    EXPECT_TRUE(error.GetText().starts_with(u"Failed to parse the XML file. " + reason)) << error;
  }
}

}  // namespace
}  // namespace CommandLine
