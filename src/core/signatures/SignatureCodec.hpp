#pragma once
// The sealed form of a signature picture at rest: the picture's data URL encrypted with AES-256-GCM
// under the user's 32-byte key, kept as {"enc": "aes-gcm", "iv": Base64 of the 12-byte nonce,
// "data": Base64 of the ciphertext followed by the 16-byte tag}. No additional data is authenticated.
// Every failure gives nothing; nothing here reports or logs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::SignatureCodec {

inline constexpr std::string_view scheme = "aes-gcm";

// A tool entry of type "snapshot" whose preset "image" is text beginning "data:image/".
bool isSignature(const Json& entry);
// An object whose "enc" is the text "aes-gcm"; no other key is looked at.
bool isSealed(const Json& value);

// The sealed object of `picture` under `key` (32 bytes) with a fresh random nonce.
std::optional<Json> seal(std::string_view picture, std::string_view key);
// The picture of a sealed object: the nonce must be 12 bytes, the data at least the tag's 16, the tag
// must verify under `key`, and the opened bytes must be UTF-8.
std::optional<std::string> open(const Json& value, std::string_view key);

// "This set contains N signature picture(s), which will be readable by anyone who has the file." for
// the entries that are signatures in the clear; nothing when there are none.
std::optional<std::string> exportWarning(const std::vector<Json>& entries);

// Standard padded Base64 of `bytes`, without line breaks.
std::string base64(std::string_view bytes);

}  // namespace quova::SignatureCodec
