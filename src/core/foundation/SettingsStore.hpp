#pragma once
// The key-value store behind the settings. A store keeps JSON values under text keys; the typed reads
// convert what they find by fixed rules, and a missing or mistyped value is never an error.
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

class SettingsStore {
 public:
  SettingsStore() = default;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  virtual ~SettingsStore() = default;

  // The stored value, or none.
  virtual std::optional<Json> object(std::string_view key) const = 0;
  // Text, or none for anything else.
  virtual std::optional<std::string> string(std::string_view key) const;
  // A Boolean as it is; any number by its truth (non-zero is true); anything else false.
  virtual bool boolean(std::string_view key) const;
  // Any number (a Boolean counts as 1 or 0) as a double; anything else 0.
  virtual double number(std::string_view key) const;
  // Any number as an integer, a fraction cut off (held to the 64-bit range); anything else 0.
  virtual std::int64_t integer(std::string_view key) const;
  virtual std::optional<Json> array(std::string_view key) const;
  // An array whose elements are all text, or none.
  virtual std::optional<std::vector<std::string>> stringArray(std::string_view key) const;
  // A dictionary (JSON object), or none.
  virtual std::optional<Json> dictionary(std::string_view key) const;
  // Stores the value under the key; none removes the key.
  void set(std::string_view key, std::optional<Json> value) { write(key, std::move(value)); }
  template <class T>
    requires(!std::same_as<std::decay_t<T>, std::nullopt_t> &&
             !std::same_as<std::decay_t<T>, std::optional<Json>> && std::constructible_from<Json, T>)
  void set(std::string_view key, T&& value) {
    write(key, std::optional<Json>(Json(std::forward<T>(value))));
  }
  // Removes the key; nothing happens when it is absent.
  virtual void removeObject(std::string_view key) = 0;

  // Reads with a default: an absent key gives the default; a present one is read by the typed read
  // above, whatever it holds.
  bool boolean(std::string_view key, bool fallback) const;
  double number(std::string_view key, double fallback) const;
  std::int64_t integer(std::string_view key, std::int64_t fallback) const;
  // The stored text when `allowed` holds it exactly (case matters); otherwise the default.
  std::string choice(std::string_view key, const std::vector<std::string>& allowed,
                     std::string_view fallback) const;

  // The conversions of the typed reads, on a value itself.
  static bool truthOf(const Json& value);
  static double doubleOf(const Json& value);
  static std::int64_t integerOf(const Json& value);

 protected:
  virtual void write(std::string_view key, std::optional<Json> value) = 0;
};

}  // namespace quova
