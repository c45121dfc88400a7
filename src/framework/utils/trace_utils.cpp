#include "framework/utils/trace_utils.h"

#include "data/por/dump.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/secret_arguments.h"
#include "framework/utils/value_text.h"

namespace CommandLine {

Por::Unit MakeTraceTagUnit() {
  return Por::Composite{{"TraceTag-F2DDF02B-8A9C-407D-856E-B9C2B5AAA044", Utils::NewGuidText()}};
}

void TracePor(Common::TraceLevel level, const Por::Unit& tree, const Common::ShownLine& line) {
  if (!Common::IsTraced(level))
    return;
  std::u16string dump = Por::Util::DumpUnit(CopyWithObscuredPasswords(tree, line));
  // A command's tree is traced before its run begins, while the log shows what it traces by the
  // line of the run around it, if any: its dump keeps back the secrets of its own line as every
  // text of its run does. The log shows a message's argument by the line of the run that sends it.
  if (const Common::ShownLine own = ShownLineOf(tree); own.KeepsBackAny())
    dump = own.ShowMessage(dump);
  TraceError(level, Common::Error(Code::TracedTree, dump));
}

}  // namespace CommandLine
