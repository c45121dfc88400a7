#include "tests/support/fake_service/server/awaiting.h"

#include <mutex>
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

}  // namespace Fake
