#pragma once

#include "framework/options/location_option.h"

// The ways to name an archive: its location, its name and its password, written in this order.

namespace CommandLine {

class ArchiveOption : public OptionConsumer {
public:
  virtual const LocationOption& GetLocationOption() const = 0;
  /// Without the extension ".lmb" or ".lmbx", in any letter case.
  virtual std::optional<std::u16string> GetArchiveName() const;
  /// The name to show: as it was typed.
  virtual std::optional<std::u16string> GetRawArchiveName() const { return Name.TypedOptional(); }
  /// GetArchiveName as a message quotes it: what the line shows of the name typed, without the
  /// extension where that shows. Empty where no name was given.
  virtual std::u16string ShowArchiveName() const;
  virtual std::optional<std::u16string> GetPassword() const { return Password.Optional(); }

protected:
  explicit ArchiveOption(std::string_view name = "arc") : Name(name) {}

  TextOption Name;
  PasswordOption Password{"password"};
};

/// "--loc [--credentials] [--arc] [--password]"
class CommonArchiveOption final : public ArchiveOption {
public:
  CommonArchiveOption() : Location("loc") {}
  /// See CommonLocationOption for what `source` decides.
  explicit CommonArchiveOption(const OptionSource& source) : Location("loc", source) {}

  bool Consume(const CommandOption& option) override { return Group.Consume(option); }
  const LocationOption& GetLocationOption() const override { return Location; }

private:
  CommonLocationOption Location;
  FirstRequiredCompositeOption Group{Location, Name, Password};
};

/// "--loc [--credentials] [--arc]"
class ArchiveOptionWithoutPassword final : public ArchiveOption {
public:
  bool Consume(const CommandOption& option) override { return Group.Consume(option); }
  const LocationOption& GetLocationOption() const override { return Location; }

private:
  CommonLocationOption Location{"loc"};
  FirstRequiredCompositeOption Group{Location, Name};
};

/// An archive in the secure zone: "[--credentials] [--arc] [--password]".
class HszArchiveOption final : public ArchiveOption {
public:
  bool Consume(const CommandOption& option) override { return Group.Consume(option); }
  const LocationOption& GetLocationOption() const override { return Location; }

private:
  HszLocationOption Location;
  AlternativeCompositeOption Group{Location, Name, Password};
};

/// A second archive: "[--target [--credentials]] [--target_arc] [--password]", in any order of
/// the three; the credentials follow the target. What is not given is the source archive's.
class SourceBasedArchiveOption final : public ArchiveOption {
public:
  enum class RawName { OwnOrSource, OwnOnly };

  /// `source` must outlive it.
  SourceBasedArchiveOption(const ArchiveOption& source, RawName mode)
    : ArchiveOption("target_arc"), Source(source), Mode(mode) {}

  /// An option that the group does not take where it has got to is offered from its start once
  /// more. Each is taken once.
  bool Consume(const CommandOption& option) override {
    return Group.Consume(option) || Group.Consume(option);
  }
  const LocationOption& GetLocationOption() const override;
  /// "--target" alone, given or not.
  const CommonLocationOption& GetOwnLocationOption() const { return Location; }
  std::optional<std::u16string> GetArchiveName() const override;
  std::u16string ShowArchiveName() const override;
  /// Here it has no extension either.
  std::optional<std::u16string> GetRawArchiveName() const override;
  std::optional<std::u16string> GetPassword() const override;

private:
  const ArchiveOption& Source;
  const RawName Mode;
  CommonLocationOption Location{"target"};
  AlternativeCompositeOption Group{Location, Name, Password};
};

/// Throws Code::MissingArchive without a name, and then Code::MissingLocation without a location.
void ValidateArchiveOption(const ArchiveOption& archive);
/// Throws Code::MissingLocation, naming "target".
void ValidateTargetArchiveOption(const ArchiveOption& archive);
/// For the name of an archive that is to be written.
void EnsureArchiveNameDoesntEndWithDigit(std::u16string_view name);

}  // namespace CommandLine
