/*
 * Keeps one process-wide callback behind a mutex and asks it afresh on each query.
 */
#include "core/shell/DevMode.hpp"

#include <mutex>

namespace quova::DevMode {

namespace {
std::mutex answerMutex;
std::function<bool()>& answerSlot() {
  static std::function<bool()> a;
  return a;
}
}  // namespace

bool active() {
  std::function<bool()> a;
  {
    std::lock_guard lock(answerMutex);
    a = answerSlot();
  }
  // Runs after the lock is released, so an answer may itself call into this namespace without
  // deadlocking.
  return a ? a() : false;
}

void install(std::function<bool()> answer) {
  std::lock_guard lock(answerMutex);
  answerSlot() = std::move(answer);
}

}  // namespace quova::DevMode
