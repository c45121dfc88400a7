// Stands in for libFuzzer: runs a target once on each given file, and on each file of a folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "tests/fuzz/support/target.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::vector<fs::path> files;
  for (const char* argument : std::span(argv, argc).subspan(1)) {
    if (fs::is_directory(argument))
      files.insert(files.end(), fs::directory_iterator(argument), {});
    else
      files.emplace_back(argument);
  }

  for (const fs::path& path : files) {
    std::cerr << path.string() << '\n';
    std::ifstream file(path, std::ios::binary);
    Fuzz::Require(file.is_open(), "the input can be read");
    const std::vector<std::uint8_t> input(std::istreambuf_iterator<char>(file), {});
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  return files.empty() ? EXIT_FAILURE : EXIT_SUCCESS;
}
