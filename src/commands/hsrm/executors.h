#pragma once

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry ActivateHsrmExecutor;
extern const ExecutorEntry DeactivateHsrmExecutor;
extern const ExecutorEntry StateHsrmExecutor;

}  // namespace CommandLine
