#pragma once
// For an answer that may arrive after its receiver has gone, such as an engine call's answer coming back
// after its window closed: `answer` is run with the receiver first while the receiver lives, and dropped,
// not run, once it has gone. Objects held by a shared_ptr use this; members of one use Lifetime::guard.
// Main-thread only, like the receivers it guards.
#include <memory>
#include <utility>

namespace quova {

template <class T, class Answer>
auto whileAlive(std::weak_ptr<T> receiver, Answer answer) {
  return [receiver = std::move(receiver), answer = std::move(answer)](auto&&... args) {
    if (auto held = receiver.lock()) answer(*held, std::forward<decltype(args)>(args)...);
  };
}

}  // namespace quova
