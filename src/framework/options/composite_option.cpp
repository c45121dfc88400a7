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
  if (Started)
    return OfferFromCurrent(option);
  Started = OfferToFirst(option);
  return Started;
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
