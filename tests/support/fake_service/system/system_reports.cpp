#include "tests/support/fake_service/system/system_reports.h"

#include <algorithm>

#include "core/file/file_error.h"
#include "enterprise/common/por/constraints.h"
#include "types/files_download.h"

namespace Fake {
namespace {

constexpr std::u16string_view DownloadType = u"FileManagement::DownloadSysInfo";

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
  if (!failure) {
    failure = Common::Error(DownloadEndedCode, u"The download has ended.")
                  .SetNested(Common::Error(FileSystem::Code::EndOfFile,
                                           u"The end of the file has been reached."));
  }
  Model.Answer([report = std::move(report),
                failure](const Dml::ViewSpec& spec) -> std::optional<DataModel::Script> {
    if (!IsDownload(spec))
      return std::nullopt;
    const FilesDownload::StreamSessionRequestView request(spec.Options.get());
    const std::size_t size =
        std::max<std::uint32_t>(request.Parameters().ChunkSize().value_or(0), 1);
    DataModel::Script script{.End = failure};
    for (std::size_t start = 0; start < report.size(); start += size) {
      script.Updates.push_back(
          {.Type = Dml::UpdateType::Added,
           .Key = Por::Share(MakeChunk(std::string_view(report).substr(start, size)))});
    }
    return script;
  });
}

std::vector<Dml::ViewSpec> SystemReports::GetDownloads() const {
  std::vector<Dml::ViewSpec> downloads = Model.GetSpecs();
  std::erase_if(downloads, [](const Dml::ViewSpec& spec) { return !IsDownload(spec); });
  return downloads;
}

}  // namespace Fake
