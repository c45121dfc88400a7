/*
 * Maps the words "fast" and "full" of the "mode" option to an enum, through a keyword table that
 * is the option type's template argument.
 */
#pragma once

#include <cstdint>

#include "framework/options/keyword_option.h"

namespace CommandLine {

enum class TapeInventoryMode : std::uint32_t { Fast, Full };

inline constexpr Keyword<TapeInventoryMode> TapeInventoryModeKeywords[] = {
    {u"fast", TapeInventoryMode::Fast}, {u"full", TapeInventoryMode::Full}};

struct TapeInventoryModeOption final : KeywordOption<TapeInventoryModeKeywords> {
  TapeInventoryModeOption() : ValueOption("mode") {}
};

}  // namespace CommandLine
