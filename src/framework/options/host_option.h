#pragma once

#include "framework/options/bool_options.h"
#include "framework/options/option_with_credentials.h"

namespace CommandLine {

/// "--host=name [--credentials=...]", and "--renew_hash_cache", which may stand anywhere.
class HostOption final : public OptionWithCredentials<TextOption> {
public:
  explicit HostOption(std::string_view name = "host") : OptionWithCredentials(name) {}

  bool Consume(const CommandOption& option) override {
    return Renew.Consume(option) || OptionWithCredentials::Consume(option);
  }

  const auto& GetHost() const { return GetOption().Optional(); }
  bool GetRenewHashCache() const { return Renew.IsEnabled(); }

private:
  SwitchOption Renew{"renew_hash_cache"};
};

}  // namespace CommandLine
