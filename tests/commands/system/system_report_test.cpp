#include "commands/system/system_report.h"

#include <gtest/gtest.h>

#include "files/file/memory_file.h"
#include "remoting/dml/client/remote_post_office.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/system/system_reports.h"
#include "tests/support/reachable_service/reachable_service.h"

namespace CommandLine {
namespace {

constexpr std::uint64_t MiB = 1 << 20;

// The command's own limit is too large for a test to reach, so this one takes a smaller one.
TEST(SystemReportDownload, StopsADownloadThatNeverEndsAtItsLimit) {
  Testing::ReachableService service;
  Fake::DataModel model(service);
  Fake::SystemReports reports(service, model);
  reports.ServeEndlessDownload();
  const auto office = Dml::Client::CreateRemotePostOffice(service.Connect());
  Common::MemoryFile file;

  const Common::Error failure =
      Testing::ErrorOf([&] { DownloadSysInfoOverDml(*office, file, 3 * MiB); });
  EXPECT_EQ(failure.GetCode(), 0x1512052u);
  EXPECT_EQ(failure.GetText(),
            u"The system report has grown beyond 3 MiB, the most that sysinfo saves. The file is "
            u"left as it was.");
  // What came up to the limit was written as it came, and nothing beyond it.
  EXPECT_TRUE(file.GetBuffer() == std::string(3 * MiB, 'z'));
}

}  // namespace
}  // namespace CommandLine
