#pragma once

#include "base/common/credentials.h"
#include "framework/options/trivial_option.h"
#include "framework/utils/secret_names.h"

// Options that hold secrets. ",encrypted" after a password says that it is written obscured, and
// nothing else may follow it: a password that holds a comma is written in double quotes. Each is
// named by one of SecretOptionNames, which the compiler holds it to, so that what is shown of a
// line keeps back its value under each name that it is declared under.

namespace CommandLine {

/// "--credentials=user[,password[,encrypted]]"
class CredentialsOption final : public TrivialOption<Common::Credentials> {
public:
  explicit CredentialsOption(SecretOptionName<2> name = "credentials") : TrivialOption(name.Name) {}

private:
  ValueShape GetShape() const override { return ValueShape::Secret; }
  Common::Credentials Read(const CommandOption& option) const override;
};

/// "--credentials=password[,encrypted]"
class PasswordOnlyCredentials final : public TrivialOption<Common::Credentials> {
public:
  PasswordOnlyCredentials() : TrivialOption(SecretOptionName("credentials").Name) {}

private:
  ValueShape GetShape() const override { return ValueShape::Secret; }
  Common::Credentials Read(const CommandOption& option) const override;
};

/// "--name=password[,encrypted]"
class PasswordOption final : public TrivialOption<std::u16string> {
public:
  explicit PasswordOption(SecretOptionName<1> name) : TrivialOption(name.Name) {}

private:
  ValueShape GetShape() const override { return ValueShape::Secret; }
  std::u16string Read(const CommandOption& option) const override;
};

}  // namespace CommandLine
