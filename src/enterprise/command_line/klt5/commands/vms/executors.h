#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateDeleteExportDomainVmExecutor();
std::unique_ptr<Core::Addon> CreateDeployVmAgentExecutor();
std::unique_ptr<Core::Addon> CreateImportExportDomainVmExecutor();
std::unique_ptr<Core::Addon> CreateListExportDomainVmsExecutor();
std::unique_ptr<Core::Addon> CreateListReplicasExecutor();
std::unique_ptr<Core::Addon> CreateListVmServersExecutor();
std::unique_ptr<Core::Addon> CreateListVmsExecutor();

}  // namespace CommandLine
