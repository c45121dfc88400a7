#include "host/files/command_log.h"

#include <gmock/gmock.h>

#include "base/common/text_conversion.h"
#include "framework/utils/output_fields.h"
#include "host/files/local_file_opener.h"
#include "tests/support/temporary_folder.h"

namespace Host {
namespace {

using namespace CommandLine;

/// The log of a command that fails in the middle of an element.
std::string WriteLog(LogFormat format) {
  const Testing::TemporaryFolder folder;
  LocalFileOpener files;
  const Common::ShownLine line;
  const std::u16string path = Common::Widen(folder / "log");
  const auto log = OpenCommandLog(
      {.Path = {Common::TypedText(path), Common::ShownValue(path)}, .Format = format}, files,
      u"list", line);
  log->BeginElement(u"vault");
  WriteField(*log, "name", SentText(u"<a&b>\x1B"));
  WriteField(*log, "note", OwnText(u""));
  EXPECT_FALSE(log->Finish(Common::Error(0x1A3, u"Cut.\nstatus: succeeded")));
  return folder.Read("log");
}

TEST(CommandLog, IsAWholeDocumentWhateverTheCommandLeftOpen) {
  EXPECT_THAT(WriteLog(LogFormat::Structured),
              testing::AllOf(testing::HasSubstr("  <vault>\r\n"
                                                "    <name>&lt;a&amp;b>\uFFFD</name>\r\n"
                                                "    <note></note>\r\n"
                                                "  </vault>\r\n"
                                                "  <status>failed</status>\r\n"),
                             testing::EndsWith("</error>\r\n</log>\r\n")));
}

TEST(CommandLog, AsTextIndentsWhatIsNested) {
  EXPECT_EQ(WriteLog(LogFormat::Unstructured),
            "command: list\n"
            "vault:\n  name: <a&b>\uFFFD\n  note:\n"
            "status: failed\n"
            "error:\n  code: 0x1a3\n  text: Cut.\n    status: succeeded\n");
}

// The client's own results quote each value as the line shows it already, and are written as they
// stand: a value typed whole as a word that the line keeps back elsewhere shows as it was typed.
// What a service sent is searched, and its echo of that word is kept back.
TEST(CommandLog, SearchesOnlyWhatAServiceSent) {
  const Testing::TemporaryFolder folder;
  LocalFileOpener files;
  const Common::ShownLine line({u"ack"}, {u"Qz8pw7Kv"});
  const std::u16string path = Common::Widen(folder / "log");
  const auto log = OpenCommandLog({.Path = {Common::TypedText(path), Common::ShownValue(path)},
                                   .Format = LogFormat::Unstructured},
                                  files, u"list", line);
  WriteField(*log, "archive", OwnText(u"ack"));
  WriteMessage(*log, OwnText(u"Deleted archive 'ack' from 'ftp://al:*@nas/ack'."));
  WriteField(*log, "comment", SentText(u"made by ack"));
  WriteField(*log, "plan", SentText(u"ack"));
  EXPECT_FALSE(log->Finish({}));
  EXPECT_EQ(folder.Read("log"),
            "command: list\n"
            "archive: ack\n"
            "message: Deleted archive 'ack' from 'ftp://al:*@nas/ack'.\n"
            "comment: made by *\n"
            "plan: *\n"
            "status: succeeded\n");
}

}  // namespace
}  // namespace Host
