#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateListTapesExecutor();
std::unique_ptr<Core::Addon> CreateListTapePoolsExecutor();
std::unique_ptr<Core::Addon> CreateListTapeDrivesExecutor();
std::unique_ptr<Core::Addon> CreateListTapeLibrariesExecutor();
std::unique_ptr<Core::Addon> CreateListTapeSlotsExecutor();
std::unique_ptr<Core::Addon> CreateCreateTapePoolExecutor();
std::unique_ptr<Core::Addon> CreateDeleteTapePoolExecutor();
std::unique_ptr<Core::Addon> CreateChangeTapePoolExecutor();
std::unique_ptr<Core::Addon> CreateEditTapePoolExecutor();
std::unique_ptr<Core::Addon> CreateDeleteTapeExecutor();
std::unique_ptr<Core::Addon> CreateEditTapeExecutor();
std::unique_ptr<Core::Addon> CreateEjectTapeExecutor();
std::unique_ptr<Core::Addon> CreateMoveTapeExecutor();
std::unique_ptr<Core::Addon> CreateInventoryTapeExecutor();
std::unique_ptr<Core::Addon> CreateRescanTapeExecutor();
std::unique_ptr<Core::Addon> CreateDetectTapeLibraryExecutor();

}  // namespace CommandLine
