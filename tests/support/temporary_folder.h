#pragma once

#include <string>
#include <string_view>

namespace Testing {

/// A new, empty folder that is removed with all it holds.
class TemporaryFolder {
public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::string& Path() const { return Root; }
  /// The path of something inside.
  std::string operator/(std::string_view name) const { return Root + '/' + std::string(name); }

  /// Writes a file, making the folders above it, and returns its path.
  std::string Write(std::string_view name, std::string_view content) const;
  /// Throws if there is no such file.
  std::string Read(std::string_view name) const;

private:
  std::string Root;
};

}  // namespace Testing
