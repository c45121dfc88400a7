#include "host/views/console_view_factory.h"

#include <fcntl.h>
#include <gmock/gmock.h>

#include "base/common/safe_close.h"
#include "base/common/text_conversion.h"
#include "tests/support/errors.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace Host {
namespace {

using namespace CommandLine;
using Common::Descriptor;
using Rows = std::vector<std::vector<std::u16string>>;

const TableLayout Layout{.Columns = {{u"Name", 6}, {u"Remark", 2}}};
const std::string Head = "Name    Remark\n------  ------\n";

class Views : public testing::Test {
protected:
  Descriptor Open(std::string_view name, std::string_view content = {}) const {
    return Descriptor(open(Folder.Write(name, content).c_str(), O_RDWR));
  }

  /// All that `use` prints on either stream, where the run's line keeps back what `line` does.
  std::string Show(OutputFormat format, const std::function<void(ViewFactory&)>& use,
                   const Common::ShownLine& line = {}) const {
    const Descriptor file = Open("screen");
    Console console(-1, file.Get(), file.Get());
    ConsoleViewFactory views(console, {.Format = format, .ShowProgress = true}, line);
    use(views);
    return Folder.Read("screen");
  }

  std::string Table(OutputFormat format, const Rows& rows,
                    const TableLayout& layout = Layout) const {
    return Show(format, [&](ViewFactory& views) {
      const auto table = views.CreateTablePrinter(layout);
      for (const auto& row : rows)
        table->AddRow(row);
    });
  }

  const Testing::TemporaryFolder Folder;
};

TEST_F(Views, AFormattedCellBreaksOnlyAtBlanksAndIsMeasuredAsATerminalShowsIt) {
  const std::pair<std::u16string, std::string> cases[] = {
      {u"", "        x\n"},
      {u"abcdef", "abcdef  x\n"},
      {u"ab cd ef gh", "ab cd   x\nef gh\n"},
      {u"abcdef gh", "abcdef  x\ngh\n"},
      {u"ab  cd   \n  ef", "ab  cd  x\n  ef\n"},
      {u"a\tb\r\n\nc", "a b     x\n\nc\n"},
      // What is longer than its column runs on whole, so that it can be copied.
      {u"AC000000-0000-0000-0000-000000000007", "AC000000-0000-0000-0000-000000000007  x\n"},
      {u"/home/alice/documents/budget.ods", "/home/alice/documents/budget.ods  x\n"},
      {u"ab averylongword cd", "ab      x\naverylongword\ncd\n"},
      {u" abcdefg", " abcdefg  x\n"},
      // Wide characters take two columns, combining marks none.
      {u"日本 語 日本語", "日本    x\n語\n日本語\n"},
      {u"a日本語", "a日本語  x\n"},
      {u"abcde\U0001F600", "abcde\U0001F600  x\n"},
      {u"e\u0301e\u0301 abc", "e\u0301e\u0301 abc  x\n"},
      {u"abcd e\u0301f", "abcd    x\ne\u0301f\n"},
      {std::u16string(u"\x1B[m\x9B\xD800\0", 6), "\uFFFD[m\uFFFD\uFFFD\uFFFD  x\n"},
  };
  for (const auto& [cell, lines] : cases)
    EXPECT_EQ(Table(OutputFormat::Formatted, {{cell, u"x"}}), Head + lines)
        << Common::Utf16ToUtf8(cell);
}

TEST_F(Views, AFormattedCellWiderThanItsColumnPushesTheRestOfItsLineAlong) {
  const TableLayout columns{.Columns = {{u"A", 4}, {u"B", 4}, {u"C", 4}}};
  const std::string head = "A     B     C\n----  ----  ----\n";
  EXPECT_EQ(Table(OutputFormat::Formatted, {{u"abcdef", u"b", u"c"}}, columns),
            head + "abcdef  b     c\n");
  EXPECT_EQ(Table(OutputFormat::Formatted, {{u"abcdef", u"bcdef", u"c"}}, columns),
            head + "abcdef  bcdef  c\n");
  EXPECT_EQ(Table(OutputFormat::Formatted, {{u"abcdef g", u"b b b", u"cccccc c"}}, columns),
            head + "abcdef  b b   cccccc\ng     b     c\n");
}

TEST_F(Views, ARawTableHasOneLineForEachRow) {
  EXPECT_EQ(Table(OutputFormat::Raw, {{u"a\tb\r\nc", u"C:\\a long path\x1B"}, {u"", u""}}),
            "a\\tb\\r\\nc\tC:\\\\a long path\uFFFD\n\t\n");
  // A password in a later cell of a row masks it, and the row is written once.
  EXPECT_EQ(Table(OutputFormat::Raw, {{u"one", u"ftp://al:pw@nas/a long path"}, {u"two", u"x"}}),
            "one\tftp://al:*@nas/a long path\ntwo\tx\n");
}

TEST_F(Views, ARawCellIsEscapedAndThenMadePrintable) {
  const std::pair<std::u16string, std::string> cases[] = {
      {u"plain ~", "plain ~"},
      {u"\x7F\x85\x9F\xA0", "\uFFFD\uFFFD\uFFFD\u00A0"},
      {u"caf\u00E9 \u65E5\uFFFF", "caf\u00E9 \u65E5\uFFFF"},
      {u"\U0001F600\xDE00\xD83D", "\U0001F600\uFFFD\uFFFD"},
      {std::u16string(u"a\0b\r", 4), "a\uFFFDb\\r"},
      {u"user@host", "user@host"},
      {u"smb://someone:secret@server/share", "smb://someone:*@server/share"},
      // An '@' in a block of eight units, and in the last units, which overlap the block before.
      {u"someone@server.example", "someone@server.example"},
      // A cell is shown as it is but for the password of an address written with its scheme: a
      // name that reads as a logon is a name there.
      {u"--host=al:pw@nas", "--host=al:pw@nas"},
      {u"u:p@h", "u:p@h"},
      {u"ftp://al:pw@nas", "ftp://al:*@nas"},
      {u"a\\tb and a\tb", "a\\\\tb and a\\tb"},
      {u"a path of eight or more units\\with a backslash",
       "a path of eight or more units\\\\with a backslash"},
      {u"eight or more\tplain units, then \x7F and \u00E9 ones",
       "eight or more\\tplain units, then \uFFFD and \u00E9 ones"},
      // Between eight and sixteen units, where the last eight overlap the first.
      {u"0123456789ab", "0123456789ab"},
      {u"0123456789\\", "0123456789\\\\"},
      {u"0123456789\u00E9", "0123456789\u00E9"},
      {u"a\tbcdefghij", "a\\tbcdefghij"},
      {u"abcdefgh\tijk", "abcdefgh\\tijk"},
  };
  for (const auto& [cell, shown] : cases) {
    // A lone half of a pair at the end of one cell stays alone before the next.
    EXPECT_EQ(Table(OutputFormat::Raw, {{cell, u"\xDC00x"}}), shown + "\t\uFFFDx\n");
  }
  EXPECT_EQ(Table(OutputFormat::Raw, {{u"\xD83D", u"\xDE00"}}), "\uFFFD\t\uFFFD\n");
}

TEST_F(Views, ARawCellIsWrittenAlikeWhereverAUnitToEscapeStandsInIt) {
  // Cells are copied in pieces of four, eight and sixteen units, the last of which overlap the
  // ones before: a unit that is not plain is seen in any of them.
  const std::pair<char16_t, std::string> units[] = {
      {u'\\', "\\\\"},     {u'\t', "\\t"},       {u'\n', "\\n"},        {u'\r', "\\r"},
      {u'\0', "\uFFFD"},   {u'\x1F', "\uFFFD"},  {u'\x7F', "\uFFFD"},   {u'\x80', "\uFFFD"},
      {u'\xFF', "\u00FF"}, {u'\x100', "\u0100"}, {u'\x8000', "\u8000"}, {u'\xFFFF', "\uFFFF"},
      {u'@', "@"},         {u' ', " "},          {u'~', "~"},
  };
  Rows rows;
  std::string shown;
  for (std::size_t size = 1; size <= 40; ++size) {
    for (std::size_t position = 0; position < size; ++position) {
      for (const auto& [unit, text] : units) {
        std::u16string cell;
        std::string plain;
        for (std::size_t index = 0; index < size; ++index)
          plain += static_cast<char>('a' + index % 26);
        cell.assign(plain.begin(), plain.end());
        cell[position] = unit;
        rows.push_back({cell, u"x"});
        shown += plain.substr(0, position) + text + plain.substr(position + 1) + "\tx\n";
      }
    }
  }
  EXPECT_EQ(Table(OutputFormat::Raw, rows), shown);
}

TEST_F(Views, AnEmptyTableShowsItsHeadOnlyIfItEndsNormally) {
  EXPECT_EQ(Table(OutputFormat::Formatted, {}), Head);
  EXPECT_EQ(Table(OutputFormat::Raw, {}), "");

  const auto fail = [](ViewFactory& views) {
    const auto list = [&] {
      const auto table = views.CreateTablePrinter(Layout);
      throw Common::Error(1);
    };
    EXPECT_THROW(list(), Common::Error);
  };
  EXPECT_EQ(Show(OutputFormat::Formatted, fail), "");
}

TEST_F(Views, AHeldTableShowsItsRowsAtItsEndAndNothingWithoutIt) {
  const Testing::ScopedVariable runtime("XDG_RUNTIME_DIR", Folder.Path());
  TableLayout held = Layout;
  held.Held = true;
  // Beyond the memory that a held table keeps its rows in, so that most wait in a file.
  Rows rows;
  std::string shown;
  for (std::size_t number = 0; number < 200'000; ++number) {
    rows.push_back({u"row" + Common::Widen(std::to_string(number)), u"x"});
    shown += "row" + std::to_string(number) + "\tx\n";
  }
  const auto list = [&](bool end) {
    return [&, end](ViewFactory& views) {
      const auto table = views.CreateTablePrinter(held);
      for (const auto& row : rows)
        table->AddRow(row);
      // Nothing is out before the end, not even the head.
      EXPECT_EQ(Folder.Read("screen"), "");
      if (end)
        table->End();
    };
  };
  // Compared whole, without the report of every line that a failure of EXPECT_EQ would make.
  const std::string all = Show(OutputFormat::Raw, list(true));
  EXPECT_TRUE(all == shown) << all.size() << " bytes where " << shown.size() << " were written, "
                            << all.substr(0, 40);
  EXPECT_EQ(Show(OutputFormat::Raw, list(false)), "");
  rows.resize(2);
  EXPECT_EQ(Show(OutputFormat::Formatted, list(true)), Head + "row0    x\nrow1    x\n");
  EXPECT_EQ(Show(OutputFormat::Formatted, list(false)), "");
  rows.clear();
  EXPECT_EQ(Show(OutputFormat::Formatted, list(true)), Head);
}

TEST_F(Views, BothStreamsKeepTheOrderOfWhatIsShown) {
  const auto show = [](ViewFactory& views) {
    const auto table = views.CreateTablePrinter(Layout);
    table->AddRow({u"first"});
    views.CreateStatusView()->ShowProgress(250);
    table->AddRow({u"last"});
  };
  EXPECT_EQ(Show(OutputFormat::Raw, show), "first\n100%\nlast\n");
}

// What the client wrote itself quotes each value as the line shows it, and is shown as written: a
// value typed whole as a word that the line keeps back elsewhere ("--arc=ack" beside
// "x--password=ack") shows as typed. What a service sent, a row, an activity's message, a text
// written as sent, is searched, and its echo of a word kept back, or of a password of the line, is
// kept back. A notice is shown as a message is, with the line's passwords kept back too.
TEST_F(Views, SearchOnlyWhatAServiceSent) {
  const Common::ShownLine line({u"ack"}, {u"Qz8pw7Kv"});
  const auto write = [](ViewFactory& views) {
    const auto text = views.CreateTextView();
    text->Write(OwnText(u"Deleted archive 'ack'.\n"));
    text->Write(SentText(u"the plan 'ack' of backups\n"));
    views.CreateNoticeView()->Write(OwnText(u"Searching 'ack'\n"));
    views.CreateNoticeView()->Write(SentText(u"Matching name='Qz8pw7Kv', address='ack'\n"));
    const auto table = views.CreateTablePrinter(Layout);
    table->AddRow({u"ack", u"backups"});
    table->AddRow({u"ftp://al:pw@nas/ack x", u"a ack"});
  };
  EXPECT_EQ(Show(OutputFormat::Raw, write, line),
            "Deleted archive 'ack'.\n"
            "the plan '*' of backups\n"
            "Searching 'ack'\n"
            "Matching name='*', address='*'\n"
            "*\tbackups\n"
            "ftp://al:*@nas/* x\ta *\n");

  // The start of an activity is the client's own text; its messages are the service's.
  const Common::ShownLine started({u"ack", u"started"}, {u"Qz8pw7Kv"});
  const auto follow = [](ViewFactory& views) {
    views.CreateJobView()->ShowStarted(Common::MakeGuid("00000000-0000-0000-0000-0000000000AC"));
    views.CreateStatusView()->ShowMessage(SentText(u"Copying 'Qz8pw7Kv' to ack, started"));
  };
  EXPECT_EQ(Show(OutputFormat::Raw, follow, started),
            "Activity 00000000-0000-0000-0000-0000000000AC has started.\n"
            "Copying '*' to *, *\n");
}

TEST_F(Views, InputComesAsLinesUntilItsEnd) {
  const Descriptor file = Open("input", "één\r\n\n" + std::string(10'000, 'x') + "\nlast");
  Console console(file.Get(), -1, -1);
  const Common::ShownLine line;
  const auto input = ConsoleViewFactory(console, {}, line).CreateLineInput();

  std::vector<std::u16string> lines;
  while (const auto line = input->ReadLine())
    lines.push_back(*line);
  EXPECT_THAT(lines, testing::ElementsAre(u"één", u"", std::u16string(10'000, u'x'), u"last"));

  EXPECT_ERROR(0x1520011, InputStream(-1).ReadLine());
}

}  // namespace
}  // namespace Host
