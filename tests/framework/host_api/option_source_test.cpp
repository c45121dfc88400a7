// The host implements the interfaces of this room, and its tests hold them to their contracts.
// What the room holds of its own is the one call by which a command hands its options to their
// consumers.

#include "framework/host_api/option_source.h"

#include <gmock/gmock.h>

namespace CommandLine {
namespace {

using testing::ElementsAre;

struct Taker final : OptionConsumer {
  bool Consume(const CommandOption&) override { return false; }
};

/// Tells each call, and the consumers of each, in the order that it was given them.
struct RecordedSource final : OptionSource {
  void ConsumeBy(std::span<OptionConsumer* const> consumers) override {
    Calls.emplace_back(consumers.begin(), consumers.end());
  }
  const EnvironmentOptions& GetEnvironmentOptions() const override { std::abort(); }

  std::vector<std::vector<OptionConsumer*>> Calls;
};

TEST(OptionSources, AreOfferedAllTheConsumersOfACommandInOneCallInTheOrderWritten) {
  Taker tape, description, label;
  RecordedSource source;
  Consume(source, description, tape, label);
  Consume(source, label);
  EXPECT_THAT(source.Calls,
              ElementsAre(ElementsAre(&description, &tape, &label), ElementsAre(&label)));
}

}  // namespace
}  // namespace CommandLine
