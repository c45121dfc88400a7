#pragma once

#include <memory>
#include <string_view>

#include "data/por/unit.h"

namespace Por::Serialization {

/// Collects the children of one open element, and makes the element's unit of them.
class ProcessingNode {
public:
  virtual ~ProcessingNode() = default;

  virtual void Process(std::string_view childName, Unit child) = 0;
  /// Called once, when the element closes.
  virtual Unit Finalize() = 0;
};

// A node borrows the name of its element.

/// For an element with named children, or with none.
std::unique_ptr<ProcessingNode> MakeCompositeNode();
/// For an element that is nothing but its one child.
std::unique_ptr<ProcessingNode> MakeBridgeNode(std::string_view name);
/// For a container, a pointer or an optional; null for an element of any other name.
std::unique_ptr<ProcessingNode> MakeStructuralNode(std::string_view name);

}  // namespace Por::Serialization
