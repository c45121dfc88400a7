#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CommandLine {

class EnvironmentOptions;
struct WrittenValue;

/// What the placing of an option's value in the line shows of it, where that differs from how it
/// reads: the value whole, as an option of one text reads it, and each member by its index among
/// the members of all that was written of it (GetWritten, in order), in increasing order.
struct ShownForms {
  std::optional<std::u16string> Whole;
  std::vector<std::pair<std::size_t, std::u16string>> Members;
};

/// One option of the parsed command line: "--name=a,b" or "-alias=a,b".
class CommandOption {
public:
  /// Whether it was written as `--name` or as `-alias`, in any letter case. Empty matches nothing.
  virtual bool Matches(std::string_view name, std::string_view alias) const = 0;
  /// Its name or alias as the user wrote it, without dashes.
  virtual std::u16string GetSpelling() const = 0;

  /// Its values joined with ","; empty when it has none.
  virtual std::u16string GetValue() const = 0;
  /// Its values without the empty ones, parted at commas outside double quotes.
  virtual std::vector<std::u16string> GetValues() const = 0;
  /// Its values as they were written, each read once by ReadWrittenValue: what follows the first
  /// "=" of the option, then each further argument. None when it has no value.
  virtual std::vector<WrittenValue> GetWritten() const = 0;
  /// Its one value as it was written, where reading it would give that text itself, as its text
  /// and its one member (IsPlainValue): an option of one value takes it so, and a long value is
  /// not copied to be read. Null for any other.
  virtual const std::u16string* FindPlainText() const = 0;

  /// Whether any consumer has taken it so far.
  virtual bool IsUsed() const = 0;
  /// Whether the general options of the run (such as --output or --log) took it, before the
  /// command's own were offered it.
  virtual bool IsGeneral() const = 0;

  /// What its place in the line shows of its value where that differs from how the value reads;
  /// a message that quotes the value quotes that. Most options have none.
  virtual ShownForms GetShownForms() const = 0;

protected:
  ~CommandOption() = default;
};

/// Recognises options and keeps their values. Groups point at their members, so it never moves.
class OptionConsumer {
public:
  OptionConsumer() = default;
  OptionConsumer(const OptionConsumer&) = delete;
  OptionConsumer& operator=(const OptionConsumer&) = delete;
  virtual ~OptionConsumer() = default;

  /// True if it takes the option. Throws Common::Error if the option is its own but has a bad
  /// value.
  virtual bool Consume(const CommandOption& option) = 0;
};

/// The options of the command that is running.
class OptionSource {
public:
  /// Offers the options in the order in which they were written, each to one consumer after the
  /// other until one takes it. A later call offers them all again, used or not, except a
  /// "credentials" that belongs to --host or --log. A consumer's error ends the call.
  virtual void ConsumeBy(std::span<OptionConsumer* const> consumers) = 0;

  /// The general options, which have been taken already.
  virtual const EnvironmentOptions& GetEnvironmentOptions() const = 0;

protected:
  ~OptionSource() = default;
};

/// `Consume(source, Tape, Description)`: one ConsumeBy with these consumers, in this order.
template <typename... Consumers>
void Consume(OptionSource& source, Consumers&... consumers) {
  OptionConsumer* const list[] = {&consumers...};
  source.ConsumeBy(list);
}

}  // namespace CommandLine
