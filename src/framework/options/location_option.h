#pragma once

#include <span>

#include "framework/options/option_with_credentials.h"
#include "framework/utils/error_codes.h"
#include "types/location.h"

namespace CommandLine {

class RemoteAccess;

/// Where archives are kept, and the credentials for that place.
class LocationOption : public OptionConsumer {
public:
  /// The text that requests carry; nothing when no location was given. With a `target`, that
  /// machine may be asked to complete the text, and its failure is thrown.
  std::optional<std::u16string> GetLocation(RemoteAccess* target = nullptr) const {
    return Resolve(target);
  }
  /// Unknown when no location was given. Throws for a text that does not parse.
  virtual LocationManagement::LocationKind GetKind() const = 0;
  virtual std::optional<Common::Credentials> GetCredentials() const = 0;

  /// The same as requests take them: empty when they were not given.
  std::u16string GetUri(RemoteAccess* target = nullptr) const;
  AccessManagement::Logon GetLogon() const;
  /// The location as a message quotes it: its value as typed, as the line shows it, also where
  /// GetUri completes it. Empty where it was not given.
  virtual std::u16string ShownValue() const = 0;

private:
  virtual std::optional<std::u16string> Resolve(RemoteAccess* target) const = 0;
};

/// "--name=location [--credentials=...]". For the secure zone, the credentials are just a password.
///
/// "online://" stands for the user's online storage. Without a user name it is the empty text,
/// unless the option was made to resolve it.
class CommonLocationOption final : public LocationOption {
public:
  explicit CommonLocationOption(std::string_view name) : Written(name) {}
  /// This one resolves "online://" if the general options of `source` say so.
  CommonLocationOption(std::string_view name, const OptionSource& source);

  bool Consume(const CommandOption& option) override { return Written.Consume(option); }
  LocationManagement::LocationKind GetKind() const override;
  std::optional<Common::Credentials> GetCredentials() const override;

  std::string_view GetName() const { return Written.GetOption().GetName(); }
  /// Its value as a message quotes it: as the line shows it.
  Common::ShownValue Shown() const { return Written.GetOption().Shown(); }
  std::u16string ShownValue() const override;
  bool IsGiven() const { return Written.GetOption().IsGiven(); }

private:
  std::optional<std::u16string> Resolve(RemoteAccess* target) const override;

  OptionWithCredentials<TextOption> Written;
  const bool ResolveOnline = false;
};

/// The secure zone, which needs no naming: it takes only "--credentials=password".
class HszLocationOption final : public LocationOption {
public:
  bool Consume(const CommandOption& option) override { return Password.Consume(option); }
  LocationManagement::LocationKind GetKind() const override;
  std::optional<Common::Credentials> GetCredentials() const override { return Password.Optional(); }
  /// The zone's own address, which nobody types.
  std::u16string ShownValue() const override { return GetUri(); }

private:
  std::optional<std::u16string> Resolve(RemoteAccess* target) const override;

  PasswordOnlyCredentials Password;
};

/// Throws "Parameter '<name>' is not defined." unless the option yields a text.
void RequireNonEmpty(const CommonLocationOption& option,
                     Common::ErrorCode code = Code::MissingParameter,
                     Common::ErrorLocation where = Common::ErrorLocation::Here());

/// For the options that name where a service is to write: throws Code::InvalidValue unless the
/// option, if it was given, is an address, such as "smb://nas/r", or an absolute path, such as
/// "/srv/r", "C:\r" or "\\nas\r". A service would take a relative path in a folder of its own,
/// unknown to the user.
void RequireAbsolutePath(const CommonLocationOption& option,
                         Common::ErrorLocation where = Common::ErrorLocation::Here());

/// The same for each path of a list, such as the files that a backup takes: a path that does not
/// begin at a root, such as the " /etc" of "/home, /etc", names nothing that the user meant.
/// Each is quoted as the option that took it shows it.
void RequireAbsolutePaths(const TextListOption& option,
                          Common::ErrorLocation where = Common::ErrorLocation::Here());

}  // namespace CommandLine
