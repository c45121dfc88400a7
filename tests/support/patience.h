#pragma once

#include <chrono>

namespace Testing {

/// How long a test waits for something that takes well under a second on a quiet machine (a
/// thread to be told, a program to write its next line, a call to come) before it calls it a hang.
/// It guards against a hang only: a machine at a load of sixty still gets there in a small part
/// of it, so that no test fails for the load it runs under. How quick something is,
/// the bench measures.
constexpr std::chrono::minutes Patience{5};

}  // namespace Testing
