#pragma once

#include <span>

#include "framework/options/trivial_option.h"

// The "--filter_..." lists of the listing commands, in which the word "all" selects everything.

namespace CommandLine {

inline constexpr std::u16string_view FilterEverything = u"all";

/// The option's texts in lower case, or just "all" when it has none.
std::vector<std::u16string> ParseFilterValues(const TextListOption& option);

/// Whether the result of ParseFilterValues holds "all", anywhere.
bool SelectsEverything(std::span<const std::u16string> filter);

/// Whether the result of ParseFilterValues selects this name, in any letter case.
bool IsFilterMatch(std::span<const std::u16string> filter, std::u16string_view name);

/// Throws Code::InvalidDate unless each text is a date "DD.MM.YYYY", or the first is exactly "all".
void ValidateDateOption(const TextListOption& option);

}  // namespace CommandLine
