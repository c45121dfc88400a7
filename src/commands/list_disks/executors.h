#pragma once

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry ListDisksExecutor;

}  // namespace CommandLine
