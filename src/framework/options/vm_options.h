#pragma once

#include "framework/options/composite_option.h"
#include "framework/options/credentials_option.h"
#include "framework/options/option_checks.h"
#include "framework/options/value_options.h"

namespace CommandLine {

/// A virtual machine: "--vmid", "--vmname" or "--vmconfig".
class VMOption final : public UnorderedCompositeOption {
public:
  VMOption() { Add(Id, Name, Config); }

  /// Throws unless exactly one of the three was given.
  void Validate() const { RequireOneOf({&Id, &Name, &Config}); }
  bool IsSpecified() const { return Id.IsGiven() || Name.IsGiven() || Config.IsGiven(); }

  /// Each as typed, for the request; none where it was not given. A message quotes ShowText.
  std::optional<std::u16string> GetVmId() const { return Id.TypedOptional(); }
  std::optional<std::u16string> GetVmName() const { return Name.TypedOptional(); }
  std::optional<std::u16string> GetVmConfig() const { return Config.TypedOptional(); }
  /// Whichever of the three was given, as the first element of an item's path.
  std::u16string GetText() const { return Id.ValueOr(Name.ValueOr(Config.ValueOr({}))).Typed(); }
  /// GetText as a message quotes it: as the line shows it.
  Common::ShownValue ShowText() const {
    for (const TextOption* given : {&Id, &Name, &Config}) {
      if (given->IsGiven())
        return given->Shown();
    }
    return Common::ShownValue({});
  }

private:
  TextOption Id{"vmid"};
  TextOption Name{"vmname"};
  TextOption Config{"vmconfig"};
};

/// A virtualization server: "--vmserver_id" or "--vmserver_name".
class VMServerOption : public FirstRequiredCompositeOption {
public:
  VMServerOption() { Add(Identification); }

  /// Throws unless exactly one of the two was given.
  void Validate() const { RequireOneOf({&Id, &Name}); }
  bool IsSpecified() const { return Id.IsGiven() || Name.IsGiven(); }

  /// The id must be a whole GUID: a typing error must not name another server.
  const std::optional<Common::Guid>& GetServerId() const { return Id.Optional(); }
  /// As typed, for the request; none where it was not given.
  std::optional<std::u16string> GetServerName() const { return Name.TypedOptional(); }
  /// The name as a message quotes it: as the line shows it.
  Common::ShownValue ShowServerName() const { return Name.Shown(); }

private:
  StrictGuidOption Id{"vmserver_id"};
  TextOption Name{"vmserver_name"};
  UnorderedCompositeOption Identification{Id, Name};
};

/// The same, and the "--credentials" that follow it directly.
class VMServerOptionWithCredentials final : public VMServerOption {
public:
  VMServerOptionWithCredentials() { Add(Credentials); }

  const std::optional<Common::Credentials>& GetCredentials() const {
    return Credentials.Optional();
  }

private:
  CredentialsOption Credentials;
};

}  // namespace CommandLine
