/*
 * Copies the viewed text, so that the description owns what it holds.
 */
#include "remoting/async/work_description.h"

namespace Async {

WorkDescription DescribeWork(std::u16string_view text, Common::ErrorLocation location) {
  return {std::u16string(text), location};
}

}  // namespace Async
