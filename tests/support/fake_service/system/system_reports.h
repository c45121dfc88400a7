#pragma once

#include <functional>
#include <memory>
#include <string>

#include "interfaces/sysinfo.h"
#include "tests/support/fake_service/views/data_model.h"

namespace Fake {

/// Makes a fake service give the system report of its machine, in one of the two ways that
/// services have: in one CollectSysinfo call, or as a download.
///
///     SystemReports reports(service, model);
///     reports.ServeDownload(std::string(300 * 1024, 'z'));
///
/// A download is a dynamic view of the type "FileManagement::DownloadSysInfo": it adds one
/// "Chunk" after the other, of the size that its StreamSessionRequest asks for (the last one
/// shorter), one at each read, and then fails with the end of the file nested in an error of its
/// own; a download told to fail ends with that failure instead. Safe on any thread.
class SystemReports {
public:
  /// It fails what the download view ends with.
  static constexpr Common::ErrorCode DownloadEndedCode = 0x40017;

  SystemReports(FakeService& service, DataModel model);

  /// Only a service that offers CollectSysinfo is asked for it.
  void ServeCollected(std::string report);
  /// Breaks off after the chunks of `report`, with `failure` unless it is success.
  void ServeDownload(std::string report, Common::Error failure = {});
  /// A download that never ends: chunks of the size asked for, of 'z', one at each read.
  void ServeEndlessDownload();

  /// The requests of the downloads that were opened, oldest first.
  std::vector<Dml::ViewSpec> GetDownloads() const;

private:
  void Serve(std::function<DataModel::Script(std::size_t chunkSize)> script);

  FakeService& Service;
  DataModel Model;
};

}  // namespace Fake
