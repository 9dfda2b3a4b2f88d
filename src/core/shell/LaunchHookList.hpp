#pragma once
// An ordered list of developer entry points that features register into: launch entries, document
// hooks and capture aids. The order is fixed by the list, not by when a feature registers; a name
// that no built feature registered is simply absent.
#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace quova {

template <class... Args>
class LaunchHookList {
 public:
  // Answers true when its flag or variable was given and it took over (the launch, the document).
  using Hook = std::function<bool(Args...)>;

  explicit LaunchHookList(std::span<const std::string_view> order) : order_(order.begin(), order.end()) {
    hooks_.resize(order_.size());
  }

  // Registers the hook of that name; false, registering nothing, for a name the list does not hold.
  bool add(std::string_view name, Hook hook) {
    auto it = std::find(order_.begin(), order_.end(), name);
    if (it == order_.end()) return false;
    hooks_[static_cast<size_t>(it - order_.begin())] = std::move(hook);
    return true;
  }

  // Asks the hooks in order until one answers true; answers its name.
  std::optional<std::string_view> first(Args... args) const {
    for (size_t i = 0; i < order_.size(); ++i)
      if (hooks_[i] && hooks_[i](args...)) return order_[i];
    return std::nullopt;
  }

  // Calls every hook in order; each acts only on its own flag or variable.
  void all(Args... args) const {
    for (const auto& hook : hooks_)
      if (hook) hook(args...);
  }

  // The names registered, in order.
  std::vector<std::string_view> registered() const {
    std::vector<std::string_view> out;
    for (size_t i = 0; i < order_.size(); ++i)
      if (hooks_[i]) out.push_back(order_[i]);
    return out;
  }

 private:
  std::vector<std::string_view> order_;
  std::vector<Hook> hooks_;
};

}  // namespace quova
