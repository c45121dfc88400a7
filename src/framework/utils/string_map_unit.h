#pragma once

#include <map>
#include <optional>
#include <string>

#include "data/por/unit.h"

namespace CommandLine::Utils {

/// The tree that a map of Latin-1 texts stands for. Either one reserved key holds the whole tree,
/// as its binary form in base64, or the entries become the text properties of a composite marked
/// "StringMap". Nothing if the reserved key holds no bytes; throws if it holds a damaged tree.
std::optional<Por::Unit> ReadStringMapUnit(const std::map<std::string, std::string>& map);

}  // namespace CommandLine::Utils
