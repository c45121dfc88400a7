#pragma once

#include <string_view>

// The words that tell ItemProvider which kind of item a typed name stands for.

namespace CommandLine {

inline constexpr std::u16string_view FileProtocol = u"file";
/// Its names are "<virtual machine>/<path>".
inline constexpr std::u16string_view VmFileProtocol = u"vm_file";

}  // namespace CommandLine
