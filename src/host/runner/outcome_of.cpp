/*
 * Runs a piece of work and gives back one Error, whether it returned or threw.
 */
#include "host/runner/outcome_of.h"

#include <exception>
#include <new>

#include "base/common/format.h"
#include "host/error_codes.h"
#include "messages/host.h"

namespace Host {

Common::Error OutcomeOf(const std::function<Common::Error()>& work) {
  try {
    return work();
  } catch (const Common::Error& error) {
    return error;
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base, whose handler has to format a message.
    return Common::Error::OutOfMemory();
  } catch (const std::exception& exception) {
    return {Code::UnexpectedFailure, Format(Msg::UnexpectedFailure, exception.what())};
  }
}

}  // namespace Host
