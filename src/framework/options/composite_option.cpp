#include "framework/options/composite_option.h"

namespace CommandLine {

bool CompositeOption::OfferFromCurrent(const CommandOption& option) {
  for (; Current < Members.size(); ++Current) {
    if (Members[Current]->Consume(option))
      return true;
  }
  return false;
}

bool CompositeOption::OfferToFirst(const CommandOption& option) {
  return !Members.empty() && Members.front()->Consume(option);
}

bool FirstRequiredCompositeOption::Consume(const CommandOption& option) {
  if (!Started) {
    Started = OfferToFirst(option);
    return Started;
  }
  const std::size_t current = Current;
  if (OfferFromCurrent(option))
    return true;
  // A general option, such as --output, is none of the group's business: it closes nothing.
  if (option.IsGeneral())
    Current = current;
  return false;
}

bool AlternativeCompositeOption::Consume(const CommandOption& option) {
  if (OfferFromCurrent(option))
    return true;
  Rewind();
  return false;
}

bool UnorderedCompositeOption::Consume(const CommandOption& option) {
  Rewind();
  return OfferFromCurrent(option);
}

}  // namespace CommandLine
