#pragma once

#include <string_view>
#include <vector>

#include "enterprise/command_line/host_api/option_source.h"

namespace CommandLine {

/// How an option is written: "--Name" or "-Alias". Both are string literals.
struct OptionName {
  std::string_view Name;
  std::string_view Alias = {};
};

/// A consumer that takes one occurrence of its option. It leaves a second one untaken, for
/// CheckUnusedOptions to refuse.
class OptionConsumerBase : public OptionConsumer {
public:
  explicit OptionConsumerBase(std::string_view name, std::string_view alias = {})
    : Names{{name, alias}} {}
  /// For an option that goes by several names; see MakeNameList.
  explicit OptionConsumerBase(std::vector<OptionName> names) : Names(std::move(names)) {}

  /// A bad value is thrown as Code::InvalidParameter, with the reason nested.
  bool Consume(const CommandOption& option) final;

  /// Its first name, for messages.
  std::string_view GetName() const { return Names.front().Name; }
  bool IsGiven() const { return Consumed; }

private:
  /// Reads the value, or throws and changes nothing. False declines the option.
  virtual bool DoConsume(const CommandOption& option) = 0;

  const std::vector<OptionName> Names;
  bool Consumed = false;
};

inline std::vector<OptionName> MakeNameList(std::string_view first, std::string_view second) {
  return {{first}, {second}};
}

}  // namespace CommandLine
