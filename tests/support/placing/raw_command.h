#pragma once

#include <span>
#include <string>

#include "framework/utils/secret_arguments.h"

namespace CommandLine {

/// The words as one line shows them, as the parser's placing writes a line that it reads.
inline std::u16string RenderRawCommand(std::span<const std::u16string> tokens,
                                       const OptionNameCheck& isTaken = {},
                                       std::size_t commandWords = AllWords,
                                       const OptionNameCheck& takesFurther = {}) {
  LinePlacing placing(isTaken, commandWords, takesFurther);
  placing.Reserve(tokens);
  for (const std::u16string& token : tokens)
    placing.Place(token, /*ofLine=*/true);
  return placing.TakeText();
}

}  // namespace CommandLine
