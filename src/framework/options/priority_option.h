#pragma once

#include <cstdint>

#include "framework/options/keyword_option.h"

namespace CommandLine {

/// The numbers are those of ConfigurationManagement::PriorityConfiguration.
inline constexpr Keyword<std::uint32_t> PriorityKeywords[] = {
    {u"low", 2}, {u"normal", 3}, {u"high", 4}};

using PriorityOption = ListedKeywordOption<PriorityKeywords>;

}  // namespace CommandLine
