#pragma once

#include <string_view>

// The words that tell ItemProvider which kind of item a typed name stands for.

namespace CommandLine {

inline constexpr std::u16string_view FileProtocol = u"file";
/// Its names are "<virtual machine>/<path>".
inline constexpr std::u16string_view VmFileProtocol = u"vm_file";
/// A virtual machine, by its id, its name or the path of its configuration.
inline constexpr std::u16string_view VmProtocol = u"vm";
/// Their names are "<virtual machine>/<number>".
inline constexpr std::u16string_view VmDiskProtocol = u"vm_disk";
inline constexpr std::u16string_view VmVolumeProtocol = u"vm_volume";

}  // namespace CommandLine
