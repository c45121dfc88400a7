#include "enterprise/command_line/klt5/commands/system/system_report.h"

#include "core/file/file_error.h"
#include "enterprise/common/async/synchronizer.h"
#include "enterprise/common/dml/errors.h"
#include "enterprise/common/por/constraints.h"
#include "messages/system_commands.h"
#include "types/files_download.h"

namespace CommandLine {
namespace {

using Common::Error;

constexpr std::u16string_view DownloadType = u"FileManagement::DownloadSysInfo";
constexpr std::uint32_t ChunkSize = 256 * 1024;
constexpr std::uint32_t ZipFormat = 2;

/// Puts the pieces together in the order in which they come; they carry no number of their own.
class ChunkCollector final : public Dml::NullSubscriptionReader {
public:
  explicit ChunkCollector(Por::Blob& report) : Report(report) {}

  void OnAdded(const Por::Unit& item) override { Append(item); }
  void OnChanged(const Por::Unit&, const Por::Unit& item) override { Append(item); }

  /// A piece that could not be read, after which the report is incomplete.
  const Error& GetFailure() const { return Failure; }

private:
  void Append(const Por::Unit& item) {
    const Por::Blob* chunk = FilesDownload::StreamChunkView(item).Chunk();
    if (!chunk) {
      if (!Failure)
        Failure = Error(Dml::Code::UnreadableItem, Msg::SysInfoChunkUnreadable);
      return;
    }
    Report.insert(Report.end(), chunk->begin(), chunk->end());
  }

  Por::Blob& Report;
  Error Failure;
};

bool HasReachedTheEnd(const Error& failure) {
  for (Error cause = failure; cause; cause = cause.GetNested()) {
    if (cause.GetCode() == FileSystem::Code::EndOfFile)
      return true;
  }
  return false;
}

Dml::ViewSpec MakeDownloadSpec() {
  FilesDownload::StreamParameters parameters;
  parameters.SetChunkSize(ChunkSize);
  parameters.SetFormat(ZipFormat);
  FilesDownload::StreamSessionRequest request;
  request.SetSessionID(Common::CreateGuid());
  request.SetParameters(parameters);
  return Dml::WithOptions(Dml::MakeTypeViewSpec(DownloadType),
                          Por::Share(request.CloneUnitWithoutNil()));
}

}  // namespace

Por::Blob DownloadSysInfoOverDml(Dml::PostOffice& office) {
  std::unique_ptr<Dml::Subscription> download;
  Error failure = Async::Synchronizer().Run([&](Async::ActionHandler& handler) {
    return office.OpenDynamicView(Core::EntryPoint::Here(), MakeDownloadSpec(),
                                  std::make_shared<Dml::NullReportReader>(), download, handler);
  });
  failure.ThrowIfFailed();

  Por::Blob report;
  ChunkCollector collector(report);
  do {
    failure = Async::Synchronizer().Run(
        [&](Async::ActionHandler& handler) { return download->Read(collector, handler); });
  } while (!failure);
  if (!HasReachedTheEnd(failure))
    throw failure;
  collector.GetFailure().ThrowIfFailed();
  return report;
}

}  // namespace CommandLine
