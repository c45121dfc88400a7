#include "framework/utils/process_priority.h"

#include "data/por/copy.h"

namespace CommandLine {
namespace {

/// The services count priorities from 0 and we from 1; our 0 stands for this one of theirs.
constexpr std::uint32_t UnspecifiedPriority = 2;

}  // namespace

Por::Unit SetProcessPriority(const Por::Unit* environment, std::uint32_t priority) {
  Por::Unit result = Por::Util::MakeComposite(environment);
  result.AddProperty("ProcessPriority", priority == 0 ? UnspecifiedPriority : priority - 1);
  return result;
}

}  // namespace CommandLine
