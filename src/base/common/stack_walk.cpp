/*
 * Collects the return addresses of the calling thread, has them put into text, and hands each to
 * the visitor as a line in columns, innermost first, until the visitor returns false.
 */
#include "base/common/stack_walk.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <cxxabi.h>
#include <execinfo.h>

namespace Common {
namespace {

constexpr std::size_t MaxLineSize = 4096;

// Both the demangler and backtrace_symbols return malloc memory; the frame strings lie in the
// array's own block, so one free releases them all.
struct Free {
  void operator()(void* memory) const { std::free(memory); }
};

std::string Demangle(const std::string& symbol) {
  const std::unique_ptr<char, Free> name(
      abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, nullptr));
  return name ? name.get() : symbol;
}

/// Sets "module(symbol+offset) rest" in columns.
std::string Describe(const std::string& frame) {
  char line[MaxLineSize];
  const std::size_t open = frame.find('(');
  // Without a '(' the search starts at npos and finds nothing, so one test covers both brackets.
  const std::size_t close = frame.find(')', open);
  if (close == frame.npos) {
    std::snprintf(line, sizeof line, "%-40s", frame.c_str());
    return line;
  }
  // "app(_Z3foov+0x1c) [0x4011]" gives "app", "foo()" and "0x1c".
  const std::string inside = frame.substr(open + 1, close - open - 1);
  const std::size_t plus = inside.find('+');
  const bool hasOffset = plus != inside.npos;
  std::snprintf(line, sizeof line, "%-30s ( %-40s  %c %-6s) %s", frame.substr(0, open).c_str(),
                Demangle(inside.substr(0, plus)).c_str(), hasOffset ? '+' : ' ',
                hasOffset ? &inside[plus + 1] : "", &frame[close + 1]);
  return line;
}

}  // namespace

bool WalkStack(unsigned maxFrames, const std::function<bool(unsigned, std::string_view)>& visit) {
  std::vector<void*> addresses(maxFrames);
  const int count = backtrace(addresses.data(), static_cast<int>(maxFrames));
  const std::unique_ptr<char*[], Free> frames(backtrace_symbols(addresses.data(), count));
  // If the symbols could not be allocated, nothing is visited and the result is true.
  for (int frame = 0; frames && frame < count; ++frame) {
    if (!visit(frame, Describe(frames[frame])))
      return false;
  }
  return true;
}

}  // namespace Common
