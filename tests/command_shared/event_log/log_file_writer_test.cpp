/*
 * Writes entries through LogFileWriter to disks held in memory, then parses the text back as XML.
 * Each Disk outlives its file and writer, because a document without Finish is closed only when
 * its writer is destroyed, and the text has to be read after that.
 */
#include "command_shared/event_log/log_file_writer.h"

#include "files/xml/document.h"
#include "tests/support/errors.h"
#include "types/log_view.h"

namespace CommandLine {
namespace {

/// What is on a disk that outlives its file.
struct Disk {
  std::string Content;
  bool Full = false;
};

class DiskFile final : public o_file {
public:
  explicit DiskFile(Disk& disk) : Medium(disk) {}

  std::size_t Write(const void* data, std::size_t size) override {
    // A full disk reports zero bytes taken instead of throwing; turning that into an error is left
    // to the writer.
    if (Medium.Full)
      return 0;
    Medium.Content.append(static_cast<const char*>(data), size);
    return size;
  }

private:
  Disk& Medium;
};

/// The line of a run that keeps back nothing.
const Common::ShownLine Plain;

TEST(LogFileWriter, ClosesTheDocumentOnceWithOrWithoutFinish) {
  const TextLogData entry({.Severity = 4, .Message = u"a & b"});
  Disk finished, abandoned;
  {
    // Files are declared before their writers, so they are destroyed after them and can still take
    // the closing text.
    DiskFile firstFile(finished), secondFile(abandoned);
    LogFileWriter first(firstFile, Plain);
    LogFileWriter second(secondFile, Plain);
    for (LogFileWriter* writer : {&first, &first, &second, &second})
      writer->Write(entry);
    first.Finish();
    // An entry after Finish adds nothing: the finished content still equals the abandoned one,
    // with two entries.
    first.Write(entry);
  }
  EXPECT_EQ(finished.Content, abandoned.Content);
  const auto log = Xml::ParseDocument(finished.Content).Root;
  ASSERT_TRUE(log);
  EXPECT_EQ(log->Name, "log");
  ASSERT_EQ(log->Children.size(), 2u);
  EXPECT_EQ(log->Children[1]->GetAttribute("id"), u"2");
  EXPECT_EQ(log->Children[1]->GetAttribute("type"), u"Error");
  EXPECT_EQ(log->Children[1]->GetAttribute("message"), u"a & b");
}

TEST(LogFileWriter, AFullDiskFailsFinishButNotTheDestructor) {
  Disk disk;
  DiskFile finishedFile(disk), abandonedFile(disk);
  LogFileWriter finished(finishedFile, Plain);
  LogFileWriter abandoned(abandonedFile, Plain);
  // Filled only once both writers exist, so the errors below come from Write and Finish. The disk
  // is still full when the destructors run, and an exception leaving one would end the test
  // program.
  disk.Full = true;

  EXPECT_TRUE(Testing::ErrorOf([&] { abandoned.Write(TextLogData({.Code = 1})); }));
  EXPECT_TRUE(Testing::ErrorOf([&] { finished.Finish(); }));
}

// A service's event that gives back a secret of the line is written without it.
TEST(LogFileWriter, WritesNoSecretOfTheLineThatAnEventGivesBack) {
  const Common::ShownLine line({}, {u"Zr4tq9Wm"});
  Disk disk;
  {
    DiskFile file(disk);
    LogFileWriter log(file, line);
    // The secret is masked in both letter cases.
    log.Write(TextLogData({.Message = u"Logged on with 'Zr4tq9Wm' (zr4tq9wm)"}));
  }
  const auto root = Xml::ParseDocument(disk.Content).Root;
  ASSERT_TRUE(root);
  ASSERT_EQ(root->Children.size(), 1u);
  EXPECT_EQ(root->Children[0]->GetAttribute("message"), u"Logged on with '*' (*)");
}

}  // namespace
}  // namespace CommandLine
