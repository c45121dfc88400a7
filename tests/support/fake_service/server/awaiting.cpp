#include "tests/support/fake_service/server/awaiting.h"

#include <mutex>
#include <stdexcept>
#include <utility>

namespace Fake {
namespace {

std::mutex QuestionMutex;
std::function<bool()> Question;

}  // namespace

void SetClientsEnded(std::function<bool()> ended) {
  const std::lock_guard lock(QuestionMutex);
  Question = std::move(ended);
}

bool ClientsHaveEnded() {
  const std::lock_guard lock(QuestionMutex);
  return Question && Question();
}

void ThrowNeverCame(const std::string& what) {
  throw std::runtime_error(
      what + (ClientsHaveEnded() ? " Every client had ended without it."
                                 : " A client still ran, and nothing came for five minutes."));
}

}  // namespace Fake
