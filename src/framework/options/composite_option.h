#pragma once

#include <vector>

#include "framework/host_api/option_source.h"

// Groups of options that act as one consumer. A group sees every option that no consumer in front
// of it takes, so a foreign option between two of its own can move it on.

namespace CommandLine {

class CompositeOption : public OptionConsumer {
public:
  /// The members are not owned, and must outlive the group.
  template <typename... Consumers>
  explicit CompositeOption(Consumers&... members) : Members{&members...} {}

  /// Appends members, before any option is offered.
  template <typename... Consumers>
  void Add(Consumers&... members) {
    (Members.push_back(&members), ...);
  }

protected:
  /// The member that OfferFromCurrent offers an option first.
  std::size_t Current = 0;

  /// Offers the option to the members from the current one on. The taker becomes the current one;
  /// without a taker, none is left.
  bool OfferFromCurrent(const CommandOption& option);
  bool OfferToFirst(const CommandOption& option);
  void Rewind() { Current = 0; }

private:
  std::vector<OptionConsumer*> Members;
};

/// Its first member opens the group. The others may follow in their order, and the first option
/// that none of them takes closes the group for good, but for a general option of the run (such as
/// --output between --loc and --arc), which leaves the group as it was.
class FirstRequiredCompositeOption : public CompositeOption {
public:
  using CompositeOption::CompositeOption;

  bool Consume(const CommandOption& option) override;

private:
  bool Started = false;
};

/// Its members take options in their order; an option that none of them takes starts it anew.
class AlternativeCompositeOption : public CompositeOption {
public:
  using CompositeOption::CompositeOption;

  bool Consume(const CommandOption& option) override;
};

/// Its members take options in any order.
class UnorderedCompositeOption : public CompositeOption {
public:
  using CompositeOption::CompositeOption;

  bool Consume(const CommandOption& option) override;
};

}  // namespace CommandLine
