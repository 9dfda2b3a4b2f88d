#pragma once
// In-process notifications: observers register for a name (and optionally one sender) and are called
// synchronously, on the thread that posts, in the order they registered.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"

namespace quova {

struct Notification {
  std::string name;
  const void* object = nullptr;  // the sender, or none
  Json userInfo;                 // null when the poster gives none
};

class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;
  struct State;

  // Keeps an observer registered while it lives; destroying or resetting it removes the observer,
  // also from inside a handler that is being called.
  class Observation {
   public:
    Observation() = default;
    Observation(std::weak_ptr<State> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
    Observation(Observation&& other) noexcept;
    Observation& operator=(Observation&& other) noexcept;
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;
    ~Observation() { reset(); }

    void reset();
    bool active() const;

   private:
    std::weak_ptr<State> state_;
    std::uint64_t id_ = 0;
  };

  NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // The process-wide centre; made at first use and never destroyed.
  static NotificationCenter& defaultCenter();

  // Calls `handler` for every notification of `name`; with `object`, only for those that sender posts.
  [[nodiscard]] Observation observe(std::string name, Handler handler, const void* object = nullptr);

  // Delivers the notification to the observers registered now, before returning.
  void post(std::string_view name, const void* object = nullptr, Json userInfo = nullptr);

 private:
  std::shared_ptr<State> state_;
};

}  // namespace quova
