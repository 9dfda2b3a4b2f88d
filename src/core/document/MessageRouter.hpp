#pragma once
// The engine's messages to one document window, by type. The window and each of its features register
// the types they handle when they are set up and keep the Subscription they get; dropping it takes the
// handlers out again. Several handlers of one type run in the order they were registered (the window's
// own first), each with the body and its type. Watchers are told of every message after its handlers.
// Used on the main loop only; a handler may register or drop handlers while a message is routed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/Subscription.hpp"

namespace quova {

class MessageRouter {
 public:
  using Handler = std::function<void(const Json& body, const std::string& type)>;
  using Watcher = std::function<void(const std::string& type)>;

  MessageRouter();
  MessageRouter(const MessageRouter&) = delete;
  MessageRouter& operator=(const MessageRouter&) = delete;

  [[nodiscard]] Subscription add(std::vector<std::string> types, Handler handler);
  [[nodiscard]] Subscription watch(Watcher watcher);

  // Hands the body to the handlers of `type`, then tells the watchers; false when no handler took it.
  bool route(const std::string& type, const Json& body);
  bool handles(std::string_view type) const;

 private:
  struct State;
  struct Entry;
  Subscription enter(Entry entry);
  std::shared_ptr<State> state_;
};

}  // namespace quova
