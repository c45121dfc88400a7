#include "commands/system/system_report.h"

#include "base/common/format.h"
#include "data/por/constraints.h"
#include "files/file/file_error.h"
#include "framework/utils/error_codes.h"
#include "messages/system_commands.h"
#include "remoting/async/synchronizer.h"
#include "remoting/dml/errors.h"
#include "types/files_download.h"

namespace CommandLine {
namespace {

using Common::Error;

constexpr std::u16string_view DownloadType = u"FileManagement::DownloadSysInfo";
constexpr std::uint32_t ChunkSize = 256 * 1024;
constexpr std::uint32_t ZipFormat = 2;

[[noreturn]] void ThrowReportTooLarge(std::uint64_t limit) {
  constexpr int BytesToMiB = 20;
  throw Error(Code::ReportTooLarge, Format(Msg::SysInfoReportTooLarge, limit >> BytesToMiB));
}

/// Writes the pieces in the order in which they come; they carry no number of their own. After a
/// piece that it could not take it takes no more.
class ChunkWriter final : public Dml::NullSubscriptionReader {
public:
  ChunkWriter(o_file& file, std::uint64_t limit) : File(file), Limit(limit) {}

  void OnAdded(const Por::Unit& item) override { Append(item); }
  void OnChanged(const Por::Unit&, const Por::Unit& item) override { Append(item); }

  /// Whether the download must end: a piece could not be read or written, or the report has
  /// grown too large.
  bool HasStopped() const { return Unreadable || TooLarge || File.Failed(); }
  void ThrowFailure() const {
    if (Unreadable)
      throw Error(Dml::Code::UnreadableItem, Msg::SysInfoChunkUnreadable);
    if (TooLarge)
      ThrowReportTooLarge(Limit);
  }

private:
  void Append(const Por::Unit& item) {
    if (HasStopped())
      return;
    const Por::Blob* chunk = FilesDownload::StreamChunkView(item).Chunk();
    if (!chunk) {
      Unreadable = true;
      return;
    }
    if (chunk->size() > Limit - Size) {
      TooLarge = true;
      return;
    }
    Size += chunk->size();
    File.WriteChecked(chunk->data(), chunk->size());
  }

  o_file& File;
  const std::uint64_t Limit;
  std::uint64_t Size = 0;
  bool Unreadable = false;
  bool TooLarge = false;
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

void DownloadSysInfoOverDml(Dml::PostOffice& office, o_file& file, std::uint64_t limit) {
  std::unique_ptr<Dml::Subscription> download;
  Error failure = Async::Synchronizer().Run([&](Async::ActionHandler& handler) {
    return office.OpenDynamicView(Core::EntryPoint::Here(), MakeDownloadSpec(),
                                  std::make_shared<Dml::NullReportReader>(), download, handler);
  });
  failure.ThrowIfFailed();

  ChunkWriter writer(file, limit);
  do {
    failure = Async::Synchronizer().Run(
        [&](Async::ActionHandler& handler) { return download->Read(writer, handler); });
  } while (!failure && !writer.HasStopped());
  writer.ThrowFailure();
  if (failure && !HasReachedTheEnd(failure))
    throw failure;
}

}  // namespace CommandLine
