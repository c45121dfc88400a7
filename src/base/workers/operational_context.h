#pragma once

#include <string>

namespace Workers {

/// Marks, for as long as it lives, the operation that its thread is working on. Contexts nest.
class OperationalContext {
public:
  explicit OperationalContext(std::u16string name);
  OperationalContext(const OperationalContext&) = delete;
  OperationalContext& operator=(const OperationalContext&) = delete;
  ~OperationalContext();

  const std::u16string& GetName() const { return Name; }

private:
  const std::u16string Name;
  const OperationalContext* const Outer;
};

/// The calling thread's innermost context; null outside any operation.
const OperationalContext* GetOperationalContext();

}  // namespace Workers
