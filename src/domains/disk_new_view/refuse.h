#pragma once

#include <string>

// How the component refuses a view answered: Code::NewViewContradicted, naming the change asked
// and what of the answer is not as the change implies.

namespace DiskManagement::Detail {

[[noreturn]] void Refuse(const std::u16string& asked, const std::u16string& answered);

}  // namespace DiskManagement::Detail
