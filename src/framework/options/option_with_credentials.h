#pragma once

#include "framework/options/composite_option.h"
#include "framework/options/credentials_option.h"

namespace CommandLine {

/// An option, and the "--credentials" that belong to it because they follow it directly.
template <typename Option>
class OptionWithCredentials : public FirstRequiredCompositeOption {
public:
  explicit OptionWithCredentials(std::string_view name) : Subject(name) {
    Add(Subject, Credentials);
  }

  const Option& GetOption() const { return Subject; }
  const std::optional<Common::Credentials>& GetCredentials() const {
    return Credentials.Optional();
  }

private:
  Option Subject;
  CredentialsOption Credentials;
};

/// "--name=path,path [--credentials=...]"
struct PathListOption final : OptionWithCredentials<TextListOption> {
  using OptionWithCredentials::OptionWithCredentials;

  const auto& GetPaths() const { return GetOption().Optional(); }
};

}  // namespace CommandLine
