#pragma once

#include <cstdint>

#include "files/file/file.h"
#include "remoting/dml/post_office.h"

namespace CommandLine {

/// The largest system report that is downloaded: no machine's comes near it, and a service that
/// sends without end is stopped there. A report collected in one call is bounded alike, as no reply
/// may hold more.
inline constexpr std::uint64_t MaxSystemReportSize = std::uint64_t{1} << 30;

/// Has the service put together the system report of its machine as a zip file, and downloads it
/// in pieces of 256 KiB, writing each into `file` as it comes, so that only the pieces of one read
/// are ever held; the end of the file ends the download. Throws every other failure, a piece that
/// cannot be read, and a report larger than `limit` bytes, which only a test makes other than
/// MaxSystemReportSize. A failure to write is left in the file, and ends the download.
void DownloadSysInfoOverDml(Dml::PostOffice& office, o_file& file,
                            std::uint64_t limit = MaxSystemReportSize);

}  // namespace CommandLine
