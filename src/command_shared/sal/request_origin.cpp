#include "command_shared/sal/request_origin.h"

#include "base/common/module_path.h"
#include "files/file/file_path.h"

namespace Sal {
namespace {

/// Only its address matters: it lies in the command library, whichever file loaded this code.
constexpr char Anchor = 0;

}  // namespace

AccessManagement::RequestOrigin MakeRequestOrigin(std::uint64_t queryTag) {
  return {.ExecutableName = Common::GetFileNamePart(Common::GetExecutablePath()),
          .ModuleName = Common::GetFileNamePart(Common::GetModulePathUtf16(&Anchor)),
          .QueryTag = queryTag};
}

}  // namespace Sal
