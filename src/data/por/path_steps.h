#pragma once

#include <string>
#include <string_view>

#include "data/por/name.h"

// Reads a path step by step, without allocating unless a name is escaped.

namespace Por::Util {

class PathSteps {
public:
  /// The text must outlive the reader.
  explicit PathSteps(std::string_view path) : Rest(path) {}
  PathSteps(const PathSteps&) = delete;
  PathSteps& operator=(const PathSteps&) = delete;

  /// Moves to the next step. False at the end; a separator at the very end is no step.
  bool Next();

  /// The unescaped name of the step, until the next move.
  Name GetName() const { return Component; }
  bool IsTrait() const { return TraitStep; }
  /// The length of the text after this step.
  std::size_t Remaining() const { return Rest.size(); }

private:
  std::string_view Rest;
  std::string_view Component;
  std::string Unescaped;
  bool TraitStep = false;
};

}  // namespace Por::Util
