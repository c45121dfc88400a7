#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateListPlansExecutor();
std::unique_ptr<Core::Addon> CreateEnablePlanExecutor();
std::unique_ptr<Core::Addon> CreateDisablePlanExecutor();
std::unique_ptr<Core::Addon> CreateDeletePlanExecutor();
std::unique_ptr<Core::Addon> CreateExportPlanExecutor();
std::unique_ptr<Core::Addon> CreateImportPlanExecutor();

}  // namespace CommandLine
