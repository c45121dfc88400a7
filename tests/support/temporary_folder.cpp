/*
 * Makes a uniquely named folder in the system's temporary directory, reads and writes files in it,
 * and removes it at the end.
 */
#include "tests/support/temporary_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Testing {

TemporaryFolder::TemporaryFolder()
  : Root(std::filesystem::temp_directory_path() / "halvane-XXXXXX") {
  // mkdtemp replaces the X's in place, so Root holds the real path from here on.
  if (!mkdtemp(Root.data()))
    throw std::system_error(errno, std::generic_category(), Root);
}

TemporaryFolder::~TemporaryFolder() {
  // With an error code to fill, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(Root, ignored);
}

std::string TemporaryFolder::Write(std::string_view name, std::string_view content) const {
  const std::filesystem::path path = *this / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  // Without the flush, a failure to write buffered data, as on a full disk, would show up in the
  // stream's destructor and be lost.
  if (!(file << content << std::flush))
    throw std::runtime_error("cannot write " + path.string());
  return path;
}

std::string TemporaryFolder::Read(std::string_view name) const {
  const std::ifstream file(*this / name, std::ios::binary);
  if (!file)
    throw std::runtime_error("cannot read " + *this / name);
  std::ostringstream content;
  content << file.rdbuf();
  return std::move(content).str();
}

}  // namespace Testing
