/*
 * Seals and opens signature pictures through SignatureCodec and remembers each success in both
 * directions. Sealing or opening fills both maps, so a picture that was opened and is sealed again
 * gets the same object back instead of one with a new nonce. Failures are not remembered, so a
 * later call tries again.
 */
#include "core/signatures/SignatureSealer.hpp"

#include "core/signatures/SignatureCodec.hpp"

namespace quova {

std::optional<std::string> SignatureSealer::key() { return keys_ ? keys_->currentKey() : std::nullopt; }

// The iv is part of the cache's key: an object whose iv was changed is not opened from the cache.
std::string SignatureSealer::openedKey(const Json& sealed) {
  auto text = [&](const char* name) {
    auto it = sealed.find(name);
    return it != sealed.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  // The line break keeps the two texts apart; the Base64 that sealing writes contains none.
  return text("iv") + "\n" + text("data");
}

std::optional<Json> SignatureSealer::seal(const std::string& picture) {
  if (auto hit = sealedFor_.find(picture); hit != sealedFor_.end()) return hit->second;
  auto key = SignatureVault::currentKey();
  if (!key) return std::nullopt;
  auto sealed = SignatureCodec::seal(picture, *key);
  if (!sealed) return std::nullopt;
  sealedFor_[picture] = *sealed;
  openedFor_[openedKey(*sealed)] = picture;
  return sealed;
}

std::optional<std::string> SignatureSealer::open(const Json& sealed) {
  if (!SignatureCodec::isSealed(sealed)) return std::nullopt;
  auto data = sealed.find("data");
  if (data == sealed.end() || !data->is_string()) return std::nullopt;
  const std::string cacheKey = openedKey(sealed);
  // A hit skips the key and the decryption: entries come only from a successful seal or open with
  // this iv and data.
  if (auto hit = openedFor_.find(cacheKey); hit != openedFor_.end()) return hit->second;
  auto key = SignatureVault::currentKey();
  if (!key) return std::nullopt;
  auto picture = SignatureCodec::open(sealed, *key);
  if (!picture) return std::nullopt;
  openedFor_[cacheKey] = *picture;
  sealedFor_[*picture] = sealed;
  return picture;
}

std::optional<std::string> OnceKeyProvider::currentKey() {
  if (!asked_) {
    // Set before asking, so an answer without a key is final too and the source is not asked
    // again.
    asked_ = true;
    if (source_) key_ = source_->currentKey();
  }
  return key_;
}

}  // namespace quova
