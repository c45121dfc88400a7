#pragma once

#include "base/common/credentials.h"
#include "framework/options/trivial_option.h"

// Options that hold secrets. ",encrypted" after a password says that it is written obscured, and
// nothing else may follow it: a password that holds a comma is written in double quotes.

namespace CommandLine {

/// "--credentials=user[,password[,encrypted]]"
class CredentialsOption final : public TrivialOption<Common::Credentials> {
public:
  explicit CredentialsOption(std::string_view name = "credentials") : TrivialOption(name) {}

private:
  ValueShape GetShape() const override { return ValueShape::Secret; }
  Common::Credentials Read(const CommandOption& option) const override;
};

/// "--credentials=password[,encrypted]"
class PasswordOnlyCredentials final : public TrivialOption<Common::Credentials> {
public:
  PasswordOnlyCredentials() : TrivialOption("credentials") {}

private:
  ValueShape GetShape() const override { return ValueShape::Secret; }
  Common::Credentials Read(const CommandOption& option) const override;
};

/// "--name=password[,encrypted]"
class PasswordOption final : public TrivialOption<std::u16string> {
public:
  using TrivialOption::TrivialOption;

private:
  ValueShape GetShape() const override { return ValueShape::Secret; }
  std::u16string Read(const CommandOption& option) const override;
};

}  // namespace CommandLine
