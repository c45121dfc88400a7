#pragma once

#include <functional>

#include "base/common/error.h"

namespace Dml {
struct ViewSpec;
}
namespace Por {
class Unit;
}

namespace CommandLine {

/// Reads the lists that a service keeps.
class ReportAccess {
public:
  using RowReader = std::function<void(const Por::Unit& row)>;

  /// Hands over every row of the view, in order, however many there are. The reader runs on the
  /// calling thread and may query again; an error that it throws ends the report and is returned.
  /// `caller` tells the service who asks.
  [[nodiscard]] virtual Common::Error ReadReport(
      const Dml::ViewSpec& view, const RowReader& reader,
      Common::ErrorLocation caller = Common::ErrorLocation::Here()) = 0;

protected:
  ~ReportAccess() = default;
};

}  // namespace CommandLine
