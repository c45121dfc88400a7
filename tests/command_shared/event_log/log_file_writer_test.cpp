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
    if (Medium.Full)
      return 0;
    Medium.Content.append(static_cast<const char*>(data), size);
    return size;
  }

private:
  Disk& Medium;
};

TEST(LogFileWriter, ClosesTheDocumentOnceWithOrWithoutFinish) {
  const TextLogData entry({.Severity = 4, .Message = u"a & b"});
  Disk finished, abandoned;
  {
    DiskFile firstFile(finished), secondFile(abandoned);
    LogFileWriter first(firstFile);
    LogFileWriter second(secondFile);
    for (LogFileWriter* writer : {&first, &first, &second, &second})
      writer->Write(entry);
    first.Finish();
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
  LogFileWriter finished(finishedFile);
  LogFileWriter abandoned(abandonedFile);
  disk.Full = true;

  EXPECT_TRUE(Testing::ErrorOf([&] { abandoned.Write(TextLogData({.Code = 1})); }));
  EXPECT_TRUE(Testing::ErrorOf([&] { finished.Finish(); }));
}

}  // namespace
}  // namespace CommandLine
