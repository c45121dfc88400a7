#pragma once

#include <utility>

#include "base/common/error.h"

struct io_request;

/// The root of every file, directory and directory iterator. It carries the error state.
///
/// Operations do not throw: they store their failure here and return a neutral result (null, 0).
/// Files and iterators then do nothing until the error is taken out, so a run of calls needs one
/// check at its end; only seeks always act. A directory instead replaces the state with the
/// outcome of each operation. An object is used by one thread at a time.
class file_object {
public:
  file_object(const file_object&) = delete;
  file_object& operator=(const file_object&) = delete;
  virtual ~file_object() = default;

  /// Answers a request of io_request.h. One that the object does not know is "not supported".
  virtual void IOCTL(io_request& request);

  bool Failed() const { return static_cast<bool>(LastError); }
  const Common::Error& GetError() const { return LastError; }
  void SetError(Common::Error error) { LastError = std::move(error); }
  void ClearError() { LastError = {}; }

  /// Returns the stored error, or success, and leaves the object usable again.
  Common::Error TakeError() { return std::exchange(LastError, {}); }

  /// Throws the stored error, if there is one, taking it out.
  void ThrowIfFailed() { TakeError().ThrowIfFailed(); }

protected:
  file_object() = default;

private:
  Common::Error LastError;
};
