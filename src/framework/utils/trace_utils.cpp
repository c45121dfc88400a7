#include "framework/utils/trace_utils.h"

#include "data/por/dump.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/secret_arguments.h"
#include "framework/utils/value_text.h"

namespace CommandLine {

Por::Unit MakeTraceTagUnit() {
  return Por::Composite{{"TraceTag-F2DDF02B-8A9C-407D-856E-B9C2B5AAA044", Utils::NewGuidText()}};
}

void TraceCommand(Common::TraceLevel level, const Por::Unit& command) {
  if (Common::IsTraced(level))
    TraceError(level, Common::Error(Code::TracedTree, Por::Util::DumpUnit(CopyAsPlaced(command))));
}

void TracePor(Common::TraceLevel level, const Por::Unit& argument, const Common::ShownLine& line) {
  if (Common::IsTraced(level))
    TraceError(level, Common::Error(Code::TracedTree, Por::Util::DumpUnit(CopyWithObscuredPasswords(
                                                          argument, line))));
}

}  // namespace CommandLine
