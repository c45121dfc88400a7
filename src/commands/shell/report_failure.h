#pragma once

#include "base/common/trace.h"
#include "framework/host_api/view_factory.h"

namespace CommandLine {

/// Tells of a command that failed, where the next one is to run nevertheless.
inline void ReportIfFailed(const Common::Error& result, ErrorOutputView& errors) {
  if (!result)
    return;
  Common::TraceError(Common::TraceLevel::Information, result);
  errors.Report(result);
}

}  // namespace CommandLine
