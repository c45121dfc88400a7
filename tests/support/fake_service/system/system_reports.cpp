/*
 * Serves a system report either whole, as the reply to a call, or as a download, which is a view
 * of the data model that yields chunks of the size the client asks for. Both kinds of download go
 * through Serve, which makes a new script for each matching view. The test that picks those views
 * also filters the ones that GetDownloads returns.
 */
#include "tests/support/fake_service/system/system_reports.h"

#include <algorithm>

#include "data/por/constraints.h"
#include "files/file/file_error.h"
#include "types/files_download.h"

namespace Fake {
namespace {

constexpr std::u16string_view DownloadType = u"FileManagement::DownloadSysInfo";

// A view without a pattern is not a download.
bool IsDownload(const Dml::ViewSpec& spec) {
  return spec.Pattern && spec.Pattern->HasTraitWithValue(Por::TraitName::Is,
                                                         Por::Unit(std::u16string(DownloadType)));
}

Por::Unit MakeChunk(std::string_view bytes) {
  FilesDownload::StreamChunk chunk;
  chunk.SetChunk(Schema::Bytes(bytes.begin(), bytes.end()));
  return chunk.CloneUnitWithoutNil();
}

}  // namespace

SystemReports::SystemReports(FakeService& service, DataModel model)
  : Service(service), Model(std::move(model)) {}

void SystemReports::ServeCollected(std::string report) {
  Service.Handle(SysinfoManagement::SysinfoManager::CollectSysinfo,
                 [report = std::move(report)](auto&, Schema::Bytes& blob) {
                   blob.assign(report.begin(), report.end());
                 });
}

void SystemReports::ServeDownload(std::string report, Common::Error failure) {
  // Even a complete download ends with an error, one that nests EndOfFile. A failure from the
  // caller takes its place, and comes after the whole report has been sent.
  if (!failure) {
    failure = Common::Error(DownloadEndedCode, u"The download has ended.")
                  .SetNested(Common::Error(FileSystem::Code::EndOfFile,
                                           u"The end of the file has been reached."));
  }
  // One copy of the report serves all downloads, while each script counts its own `start` from 0.
  const auto shared = std::make_shared<const std::string>(std::move(report));
  Serve([shared, failure](std::size_t chunkSize) -> DataModel::Script {
    // One chunk a read, so that a large report is never held whole in a reply.
    return {.End = failure,
            .More = [shared, chunkSize, start = std::size_t{0}]() mutable -> Dml::ViewUpdates {
              if (start >= shared->size())
                return {};
              // The last chunk may be shorter: 10 bytes in chunks of 4 go out as 4, 4 and 2, and
              // the next read gives no updates.
              const std::string_view chunk = std::string_view(*shared).substr(start, chunkSize);
              start += chunk.size();
              return {{.Type = Dml::UpdateType::Added, .Key = Por::Share(MakeChunk(chunk))}};
            }};
  });
}

void SystemReports::ServeEndlessDownload() {
  Serve([](std::size_t chunkSize) -> DataModel::Script {
    // Built once per download and shared by all its reads, so that memory does not grow however
    // long the client reads. The script sets no End.
    const auto chunk = Por::Share(MakeChunk(std::string(chunkSize, 'z')));
    return {.More = [chunk]() -> Dml::ViewUpdates {
      return {{.Type = Dml::UpdateType::Added, .Key = chunk}};
    }};
  });
}

void SystemReports::Serve(std::function<DataModel::Script(std::size_t chunkSize)> script) {
  Model.Answer(
      [script = std::move(script)](const Dml::ViewSpec& spec) -> std::optional<DataModel::Script> {
        // Views of other types get no script from here.
        if (!IsDownload(spec))
          return std::nullopt;
        const FilesDownload::StreamSessionRequestView request(spec.Options.get());
        // A missing or zero chunk size becomes 1, since with empty chunks `start` would never
        // advance and the report never end.
        return script(std::max<std::uint32_t>(request.Parameters().ChunkSize().value_or(0), 1));
      });
}

std::vector<Dml::ViewSpec> SystemReports::GetDownloads() const {
  std::vector<Dml::ViewSpec> downloads = Model.GetSpecs();
  std::erase_if(downloads, [](const Dml::ViewSpec& spec) { return !IsDownload(spec); });
  return downloads;
}

}  // namespace Fake
