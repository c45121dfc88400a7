#pragma once

#include <string>
#include <thread>

#include "base/common/safe_close.h"

namespace Testing {

/// Makes a FIFO, and reads all that is written to it until its writer has closed it, or until a
/// minute has passed, so that no test hangs.
class PipeReader {
public:
  explicit PipeReader(const std::string& path);
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;
  ~PipeReader();

  /// All that came.
  std::string Finish();

private:
  void Read();

  Common::Descriptor Pipe;
  std::string Received;
  std::thread Reader;
};

}  // namespace Testing
