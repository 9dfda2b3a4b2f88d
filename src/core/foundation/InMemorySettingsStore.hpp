#pragma once
// A settings store that keeps its values in memory only; they are lost with it. Held by reference,
// so everything that holds the same instance sees the same values. Used from one thread at a time.
#include "core/foundation/SettingsStore.hpp"

namespace quova {

class InMemorySettingsStore final : public SettingsStore {
 public:
  explicit InMemorySettingsStore(Json::object_t initial = {}) : values(std::move(initial)) {}

  std::optional<Json> object(std::string_view key) const override;
  void removeObject(std::string_view key) override;

  Json::object_t values;

 protected:
  void write(std::string_view key, std::optional<Json> value) override;
};

}  // namespace quova
