#include "interfaces/sysinfo.h"

#include <unistd.h>

#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/system/system_reports.h"
#include "types/files_download.h"

namespace Testing {
namespace {

using SysinfoManagement::SysinfoFileType;
using SysinfoManagement::SysinfoManager::CollectSysinfo;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr std::uint32_t ChunkSize = 256 * 1024;

/// Bytes that tell their places apart, two chunks and a half long.
std::string MakeReport() {
  std::string report;
  for (std::size_t i = 0; i < 2 * ChunkSize + ChunkSize / 2; ++i)
    report += static_cast<char>(i * 7 % 251);
  return report;
}

bool Exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

class SysInfo : public CliTest {
protected:
  Fake::SystemReports Reports{Service, Model};
};

TEST_F(SysInfo, SavesTheReportThatTheServiceCollectsInOneCall) {
  const std::string report = MakeReport();
  Reports.ServeCollected(report);

  const auto run = Halvcmd("sysinfo --loc=report.zip");
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, "");
  EXPECT_TRUE(Folder.Read("report.zip") == report);

  const auto calls = Service.GetCalls(CollectSysinfo);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(std::get<0>(calls[0]), SysinfoFileType::TYPE_ZIP);
  EXPECT_THAT(Reports.GetDownloads(), IsEmpty());
}

TEST_F(SysInfo, DownloadsTheReportInChunksFromAServiceThatCannotCollectIt) {
  const std::string report = MakeReport();
  Reports.ServeDownload(report);

  EXPECT_THAT(Halvcmd("sysinfo --loc=report.zip"), Succeeded());
  EXPECT_TRUE(Folder.Read("report.zip") == report);

  const std::vector<Dml::ViewSpec> downloads = Reports.GetDownloads();
  ASSERT_EQ(downloads.size(), 1u);
  const FilesDownload::StreamSessionRequestView request(downloads[0].Options.get());
  EXPECT_EQ(request.Parameters().ChunkSize(), ChunkSize);
  EXPECT_EQ(request.Parameters().Format(), 2u);
  EXPECT_NE(request.SessionID(), Common::Guid());
  EXPECT_EQ(Model.CountOpenViews(), 0u);
}

TEST_F(SysInfo, WritesAnEmptyFileForADownloadWithoutChunks) {
  Reports.ServeDownload("");
  EXPECT_THAT(Halvcmd("sysinfo --loc=report.zip"), Succeeded());
  EXPECT_EQ(Folder.Read("report.zip"), "");
}

TEST_F(SysInfo, LeavesNoFileWhenTheReportFails) {
  Reports.ServeDownload(MakeReport(), Common::Error(0x40011, u"The report broke off."));
  EXPECT_THAT(Halvcmd("sysinfo --loc=report.zip"), FailedWith(0x40011, "The report broke off."));

  Reports.ServeCollected("");
  Service.Fail(CollectSysinfo, Common::Error(0x40012, u"No report today."));
  EXPECT_THAT(Halvcmd("sysinfo --loc=report.zip"), FailedWith(0x40012, "No report today."));
  EXPECT_FALSE(Exists(Folder / "report.zip"));
}

TEST_F(SysInfo, FailsOnAFullDiskOnBothRoads) {
  Reports.ServeDownload(MakeReport());
  EXPECT_THAT(Halvcmd("sysinfo --loc=/dev/full"), FailedWith(0x40004, "The disk is full."));
  Reports.ServeCollected(MakeReport());
  EXPECT_THAT(Halvcmd("sysinfo --loc=/dev/full"), FailedWith(0x40004, "The disk is full."));
}

TEST_F(SysInfo, FailsToOpenAFileInAFolderThatIsNotThere) {
  Reports.ServeCollected(MakeReport());
  const auto run = Halvcmd("sysinfo --loc=nosuch/report.zip");
  EXPECT_THAT(run, FailedWith(0x1510043));
  // The opener's error is the cause of the command's.
  EXPECT_THAT(run.Err, testing::StartsWith("Error 0x1510043: Failed to open 'nosuch/report.zip'."));
  EXPECT_THAT(run.Err, testing::ContainsRegex("\n.*0x"));
}

TEST_F(SysInfo, RefusesItsOptionsAndASecondMachineBeforeCollectingAnything) {
  Reports.ServeCollected(MakeReport());
  EXPECT_THAT(Halvcmd("sysinfo"), FailedWith(0x1510027, "Parameter 'loc' is not defined."));
  EXPECT_THAT(Halvcmd("sysinfo --loc="),
              FailedWith(0x1510042, "Value of parameter 'loc' is empty."));
  EXPECT_THAT(Halvcmd("sysinfo --loc=report.zip --service=hms --address=web-1,web-2"),
              FailedWith(0x1510019, "takes one machine"));
  EXPECT_THAT(Halvcmd("sysinfo --loc=report.zip --id=1"), FailedWith(0x1510050));
  EXPECT_THAT(Service.GetMessages(), IsEmpty());
  EXPECT_FALSE(Exists(Folder / "report.zip"));
}

TEST_F(SysInfo, RefusesAFileThatIsNotLocalWithoutShowingItsPassword) {
  Reports.ServeCollected(MakeReport());
  Folder.Write("log", "");
  const auto run = Halvcmd(
      "sysinfo --loc=smb://al:hunter2@nas/r.zip --credentials=al,hunter2 --log=log "
      "--log_format=structured",
      {.Environment = {{"HALVANE_TRACE", "debug"}}});
  EXPECT_EQ(run.Status, 1);
  EXPECT_THAT(run.Err, HasSubstr("smb"));
  // Refused before the report is collected.
  EXPECT_THAT(Service.GetMessages(), IsEmpty());
  const std::string log = Folder.Read("log");
  EXPECT_THAT(log, HasSubstr("smb://al:*@nas/r.zip"));
  EXPECT_THAT(run.Out + run.Err + log, Not(HasSubstr("hunter2")));
}

}  // namespace
}  // namespace Testing
