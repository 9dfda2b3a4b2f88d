#pragma once
// The sealing the tool chest's signature pictures go through (installed in `SignatureVault`), with two
// caches that make sealing and opening stable inverses for the life of the sealer: a picture opened
// from the store seals back to the very object it came from, and a picture sealed once is not
// encrypted again, so writing an unchanged tool chest rewrites the same bytes. The key is asked for
// only on a miss. One thread at a time.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/chest/SignatureVault.hpp"

namespace quova {

// A source of the 32-byte key that seals signature pictures.
class KeyProvider {
 public:
  virtual ~KeyProvider() = default;
  // The key, or none when none can be had.
  virtual std::optional<std::string> currentKey() = 0;
};

class SignatureSealer final : public SignatureVault::Sealer {
 public:
  explicit SignatureSealer(std::shared_ptr<KeyProvider> keys) : keys_(std::move(keys)) {}

  std::optional<std::string> key() override;
  // On a miss the key is asked through `SignatureVault::currentKey`, which says once when there is none.
  std::optional<Json> seal(const std::string& picture) override;
  std::optional<std::string> open(const Json& sealed) override;

 private:
  static std::string openedKey(const Json& sealed);

  std::shared_ptr<KeyProvider> keys_;
  std::map<std::string, Json> sealedFor_;         // picture → its sealed object
  std::map<std::string, std::string> openedFor_;  // a sealed object's iv and data → its picture
};

// The key once per process: the first answer of `source`, key or none, is kept for good.
class OnceKeyProvider final : public KeyProvider {
 public:
  explicit OnceKeyProvider(std::shared_ptr<KeyProvider> source) : source_(std::move(source)) {}
  std::optional<std::string> currentKey() override;

 private:
  std::shared_ptr<KeyProvider> source_;
  bool asked_ = false;
  std::optional<std::string> key_;
};

}  // namespace quova
