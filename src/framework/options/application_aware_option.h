#pragma once

#include "framework/options/bool_options.h"
#include "framework/options/composite_option.h"
#include "framework/options/credentials_option.h"
#include "framework/options/value_options.h"

namespace CommandLine {

/// "--application_aware [--ignore_app_errors] [--credentials] [--applications]", in this order. A
/// command may Add an option of its own, which then comes last.
class ApplicationAwareOption final : public FirstRequiredCompositeOption {
public:
  ApplicationAwareOption() { Add(Opening, IgnoreErrors, Credentials, Applications); }

  bool IsGiven() const { return Opening.IsGiven(); }
  const std::optional<bool>& GetIgnoreAppErrors() const { return IgnoreErrors.Optional(); }
  const std::optional<Common::Credentials>& GetCredentials() const {
    return Credentials.Optional();
  }
  /// Each as typed, and as the line shows it (ShownAt).
  const TextListOption& GetApplications() const { return Applications; }

private:
  /// Its text means nothing.
  TextOption Opening{"application_aware", IfEmpty::Keep};
  SwitchOption IgnoreErrors{"ignore_app_errors"};
  CredentialsOption Credentials;
  TextListOption Applications{"applications"};
};

}  // namespace CommandLine
