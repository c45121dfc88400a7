#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/common/error_location.h"
#include "base/common/messages.h"

namespace Common {

using ErrorCode = std::uint32_t;

inline constexpr ErrorCode PosixErrorCode = 0xFFF1;
inline constexpr ErrorCode OutOfMemoryCode = 0xFFF2;
/// A failed assertion, as the trace records it.
inline constexpr ErrorCode AssertionCode = 27;
/// A set of tokens that holds the empty one.
inline constexpr ErrorCode EmptyTokenCode = 0xE60001;

/// A named value that an error carries beside its text.
struct ErrorProperty {
  using Variant = std::variant<std::uint64_t, std::string, std::u16string>;

  std::string Name;
  Variant Value;

  bool operator==(const ErrorProperty&) const = default;
};

namespace Detail {
struct ErrorBlock;
}

/// The outcome of an operation: success, or a code with a text, a place, properties and a cause.
/// It is thrown by value and returned at boundaries:
///
///     throw Error(Code::CannotOpen, Format(Msg::CannotOpen, path)).SetNested(cause);
///
/// Copies are cheap and share one record; changing one never shows in another, so they may go to
/// other threads. Code 0 always makes success. A constructor that runs out of memory yields the
/// out-of-memory error instead of throwing.
class Error {
public:
  Error() = default;
  explicit Error(ErrorCode code, ErrorLocation where = ErrorLocation::Here()) noexcept;
  Error(ErrorCode code, MessageId text, ErrorLocation where = ErrorLocation::Here()) noexcept;
  Error(ErrorCode code, std::u16string_view text,
        ErrorLocation where = ErrorLocation::Here()) noexcept;
  /// Each byte of `text` becomes one unit; it is not decoded as UTF-8.
  Error(ErrorCode code, std::string_view text,
        ErrorLocation where = ErrorLocation::Here()) noexcept;

  /// An error that another module raised: it has exactly these properties, and not our module tag.
  static Error Foreign(ErrorCode code, std::u16string text, ErrorLocation where,
                       std::vector<ErrorProperty> properties);
  static Error OutOfMemory() noexcept;

  Error(const Error& other) noexcept;
  Error(Error&& other) noexcept : Record(std::exchange(other.Record, nullptr)) {}
  Error& operator=(Error other) noexcept {
    std::swap(Record, other.Record);
    return *this;
  }
  ~Error();

  /// True for a failure.
  explicit operator bool() const { return Record != nullptr; }

  ErrorCode GetCode() const;
  /// Valid as long as this error is unchanged.
  std::u16string_view GetText() const;
  ErrorLocation GetLocation() const;
  /// The cause; success when there is none.
  Error GetNested() const;
  /// The outermost error of the chain that has `code`; success when none has.
  Error Find(ErrorCode code) const;

  /// All properties in their order; an error raised here ends with "$module".
  std::vector<ErrorProperty> GetProperties() const;
  /// 0 or null when there is no such property of that type.
  std::uint64_t GetNumberProperty(std::string_view name) const;
  const char* GetNarrowProperty(std::string_view name) const;
  const char16_t* GetWideProperty(std::string_view name) const;

  /// Replaces the cause. Success, given a cause, becomes that cause.
  Error& SetNested(Error cause) noexcept;
  /// Adds or replaces a property. Success stays as it is.
  Error& SetProperty(std::string_view name, ErrorProperty::Variant value);
  /// Sets "TraceLevel" to 1: the failure is routine, and worth only a debug trace.
  Error& SetDebugTraceLevel();

  /// Whether the texts of this error and of its causes are already as the line of the command whose
  /// run gave it back shows them (see ShowError in error_text.h): no other line keeps anything back
  /// of them, as the line of a batch around that command would. A copy with another cause or
  /// property, or another error that holds it as its cause, is not shown so itself.
  bool IsShown() const;
  Error& SetShown();

  /// Whether this link was read from what a service sent, rather than raised by this program:
  /// only such a text may echo what the line keeps back, and is searched for it when shown.
  bool IsSent() const;
  Error& SetSent();

  /// Throws this error if it is a failure.
  void ThrowIfFailed() const;

private:
  bool Unshare() noexcept;

  Detail::ErrorBlock* Record = nullptr;
};

/// The chain with each of its links marked as what a service sent (Error::SetSent): for an error
/// of this program whose texts quote what a service answered, such as the addresses of a machine
/// that a management server has registered.
Error MarkSent(const Error& chain);

/// Makes the errno value, with the C library's text for it, the cause of `error`.
Error& AddPosixError(Error& error, int errnoValue);
Error AddPosixError(Error&& error, int errnoValue);

/// Inside a catch block: makes the caught Error, or std::bad_alloc, the cause of `error`. Any other
/// exception flies on.
Error NestCurrentException(Error error);

/// An error whose code is a result to hand back, rather than a failure to report.
Error MakeReturnCodeError(ErrorCode code, std::u16string_view text,
                          ErrorLocation where = ErrorLocation::Here());

}  // namespace Common
