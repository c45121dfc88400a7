#pragma once

#include "enterprise/common/dml/post_office.h"
#include "enterprise/common/por/unit.h"

namespace CommandLine {

/// Has the service put together the system report of its machine as a zip file, and downloads it
/// whole, in pieces of 256 KiB; the end of the file ends the download. Throws every other failure,
/// and a piece that cannot be read, keeping nothing of the report.
Por::Blob DownloadSysInfoOverDml(Dml::PostOffice& office);

}  // namespace CommandLine
