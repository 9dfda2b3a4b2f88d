/*
 * Keeps handlers and watchers in one shared list and hands each message to them by id. route first
 * notes the matching ids, then looks each one up again just before its call, so callbacks may add
 * or drop entries meanwhile; one added during a message waits for the next. A Subscription holds
 * only a weak link to the list, so it may outlast the router.
 */
#include "core/document/MessageRouter.hpp"

#include <algorithm>

namespace quova {

struct MessageRouter::Entry {
  std::uint64_t id;
  std::vector<std::string> types;  // none: a watcher
  Handler handler;
  Watcher watcher;
};

struct MessageRouter::State {
  std::uint64_t next = 1;
  std::vector<Entry> entries;

  const Entry* find(std::uint64_t id) const {
    auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    return it == entries.end() ? nullptr : &*it;
  }
  void remove(std::uint64_t id) {
    std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
  }
};

MessageRouter::MessageRouter() : state_(std::make_shared<State>()) {}

Subscription MessageRouter::add(std::vector<std::string> types, Handler handler) {
  return enter({0, std::move(types), std::move(handler), nullptr});
}

Subscription MessageRouter::watch(Watcher watcher) { return enter({0, {}, nullptr, std::move(watcher)}); }

Subscription MessageRouter::enter(Entry entry) {
  // Ids count up and are not reused, so the id of a dropped entry cannot match a newer one during
  // routing.
  const auto id = entry.id = state_->next++;
  state_->entries.push_back(std::move(entry));
  std::weak_ptr<State> weak = state_;
  return Subscription([weak, id] {
    if (auto state = weak.lock()) state->remove(id);
  });
}

bool MessageRouter::route(const std::string& type, const Json& body) {
  // The entries as they are now; one dropped by an earlier handler is passed over.
  std::vector<std::uint64_t> handlers, watchers;
  for (const auto& e : state_->entries) {
    if (e.watcher) watchers.push_back(e.id);
    else if (std::find(e.types.begin(), e.types.end(), type) != e.types.end()) handlers.push_back(e.id);
  }
  auto state = state_;  // a handler may drop the window, and the router with it
  for (auto id : handlers)
    if (const auto* e = state->find(id)) {
      // Copied, because the handler may drop its own entry or add others, which would destroy or
      // move the function while it runs.
      auto handler = e->handler;
      handler(body, type);
    }
  for (auto id : watchers)
    if (const auto* e = state->find(id)) {
      auto watcher = e->watcher;
      watcher(type);
    }
  // True when a handler was registered as routing began, even if it was dropped before its turn;
  // watchers do not count.
  return !handlers.empty();
}

bool MessageRouter::handles(std::string_view type) const {
  return std::any_of(state_->entries.begin(), state_->entries.end(), [type](const Entry& e) {
    return std::find(e.types.begin(), e.types.end(), type) != e.types.end();
  });
}

}  // namespace quova
