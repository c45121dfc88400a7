#pragma once

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry ListPlansExecutor;
extern const ExecutorEntry EnablePlanExecutor;
extern const ExecutorEntry DisablePlanExecutor;
extern const ExecutorEntry DeletePlanExecutor;
extern const ExecutorEntry ExportPlanExecutor;
extern const ExecutorEntry ImportPlanExecutor;

}  // namespace CommandLine
