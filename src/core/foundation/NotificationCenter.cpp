/*
 * Keeps a list of observers and calls the matching ones when a notification is posted. The centre
 * owns the shared State, while each Observation holds only a weak reference and an id, so it can
 * outlive the centre. Registering, removing and selecting take the mutex; handlers run after it is
 * released.
 */
#include "core/foundation/NotificationCenter.hpp"

#include <atomic>
#include <mutex>
#include <vector>

namespace quova {

namespace {

struct Entry {
  std::uint64_t id;
  std::string name;
  const void* object;
  NotificationCenter::Handler handler;
  // Atomic because remove clears it under the mutex while post reads it without holding the mutex.
  std::atomic<bool> live{true};
};

}  // namespace

struct NotificationCenter::State {
  std::mutex mutex;
  // Ids start at 1, which leaves 0 to mean that an Observation holds nothing.
  std::uint64_t nextId = 1;
  std::vector<std::shared_ptr<Entry>> entries;

  void remove(std::uint64_t id) {
    std::lock_guard lock(mutex);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->live = false;
        entries.erase(it);
        return;
      }
    }
  }

  bool has(std::uint64_t id) {
    std::lock_guard lock(mutex);
    for (const auto& e : entries)
      if (e->id == id) return true;
    return false;
  }
};

NotificationCenter::Observation::Observation(Observation&& other) noexcept
    : state_(std::move(other.state_)), id_(other.id_) {
  // Clearing the id keeps the moved-from object's destructor from removing the observer that now
  // belongs to this one.
  other.id_ = 0;
}

NotificationCenter::Observation& NotificationCenter::Observation::operator=(Observation&& other) noexcept {
  if (this != &other) {
    reset();
    state_ = std::move(other.state_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

void NotificationCenter::Observation::reset() {
  if (id_ == 0) return;
  if (auto state = state_.lock()) state->remove(id_);
  state_.reset();
  id_ = 0;
}

bool NotificationCenter::Observation::active() const {
  if (id_ == 0) return false;
  auto state = state_.lock();
  return state && state->has(id_);
}

NotificationCenter::NotificationCenter() : state_(std::make_shared<State>()) {}

NotificationCenter& NotificationCenter::defaultCenter() {
  static auto* center = new NotificationCenter();
  return *center;
}

NotificationCenter::Observation NotificationCenter::observe(std::string name, Handler handler,
                                                            const void* object) {
  std::lock_guard lock(state_->mutex);
  auto entry = std::make_shared<Entry>();
  entry->id = state_->nextId++;
  entry->name = std::move(name);
  entry->object = object;
  entry->handler = std::move(handler);
  state_->entries.push_back(entry);
  return Observation(state_, entry->id);
}

void NotificationCenter::post(std::string_view name, const void* object, Json userInfo) {
  // Copied under the lock and called outside it, so handlers can observe, remove or post without
  // deadlocking on the mutex. The shared pointers keep an entry in existence for this post even if
  // a handler removes it.
  std::vector<std::shared_ptr<Entry>> targets;
  {
    std::lock_guard lock(state_->mutex);
    for (const auto& e : state_->entries)
      if (e->name == name && (e->object == nullptr || e->object == object)) targets.push_back(e);
  }
  const Notification note{std::string(name), object, std::move(userInfo)};
  for (const auto& e : targets) {
    // An observer removed by an earlier handler of this same post is no longer called.
    if (e->live && e->handler) e->handler(note);
  }
}

}  // namespace quova
