#pragma once

#include "framework/addons/addon.h"

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry ListContentExecutor;

/// The add-ons through which `list content` shows files and folders, and disks and volumes.
std::unique_ptr<Core::Addon> CreateListContentFileAddon();
std::unique_ptr<Core::Addon> CreateListContentDiskAddon();

}  // namespace CommandLine
