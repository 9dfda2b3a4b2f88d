/*
 * Turns a signature picture's text into an encrypted JSON object and back, and recognises tool
 * entries that carry such a picture in the clear. seal writes the nonce, and the ciphertext with
 * its tag, as Base64; open takes the same layout apart again, so the two must change together. No
 * state is kept between calls: the caller supplies the key each time.
 */
#include "core/signatures/SignatureCodec.hpp"

#include <glib.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "core/navigation/SheetThumbnail.hpp"

namespace quova::SignatureCodec {

namespace {

constexpr int kSigCodecNonceBytes = 12;
constexpr int kSigCodecTagBytes = 16;
constexpr size_t kSigCodecKeyBytes = 32;

using SigCodecCipherPtr = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Gives a pointer into `object` without copying, or null when it is no object or the key is absent
// or not text. The pointer holds only while `object` lives unchanged.
const std::string* sigCodecText(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

const unsigned char* sigCodecBytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

std::string base64(std::string_view bytes) {
  gchar* encoded = g_base64_encode(sigCodecBytes(bytes), bytes.size());
  std::string out(encoded ? encoded : "");
  g_free(encoded);
  return out;
}

// An `image` that is an object, as seal returns, is not text and fails here, so a picture in
// sealed form does not count.
bool isSignature(const Json& entry) {
  const std::string* type = sigCodecText(entry, "type");
  if (!type || *type != "snapshot") return false;
  auto preset = entry.find("preset");
  if (preset == entry.end()) return false;
  const std::string* image = sigCodecText(*preset, "image");
  return image && image->starts_with("data:image/");
}

bool isSealed(const Json& value) {
  const std::string* enc = sigCodecText(value, "enc");
  return enc && *enc == scheme;
}

std::optional<Json> seal(std::string_view picture, std::string_view key) {
  if (key.size() != kSigCodecKeyBytes) return std::nullopt;
  unsigned char nonce[kSigCodecNonceBytes];
  // GCM needs a nonce that does not repeat under one key, so each call draws its own; sealing one
  // picture twice therefore gives different objects.
  if (RAND_bytes(nonce, kSigCodecNonceBytes) != 1) return std::nullopt;
  SigCodecCipherPtr ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx) return std::nullopt;
  // GCM ciphertext is as long as its input, so the tag has a fixed place right behind it: a
  // picture of 1000 bytes fills 1016.
  std::string out(picture.size() + kSigCodecTagBytes, '\0');
  auto* cipher = reinterpret_cast<unsigned char*>(out.data());
  int written = 0, last = 0;
  // The nonce length is set before the key and nonce, since the nonce is read at that length. The
  // tag exists only after the final step, so it is fetched last.
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kSigCodecNonceBytes, nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, sigCodecBytes(key), nonce) != 1 ||
      EVP_EncryptUpdate(ctx.get(), cipher, &written, sigCodecBytes(picture), static_cast<int>(picture.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), cipher + written, &last) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kSigCodecTagBytes, cipher + picture.size()) != 1)
    return std::nullopt;
  if (static_cast<size_t>(written + last) != picture.size()) return std::nullopt;
  return Json{{"enc", std::string(scheme)},
              {"iv", base64(std::string_view(reinterpret_cast<const char*>(nonce), kSigCodecNonceBytes))},
              {"data", base64(out)}};
}

std::optional<std::string> open(const Json& value, std::string_view key) {
  if (!isSealed(value) || key.size() != kSigCodecKeyBytes) return std::nullopt;
  const std::string* ivText = sigCodecText(value, "iv");
  const std::string* dataText = sigCodecText(value, "data");
  if (!dataText) return std::nullopt;
  auto nonce = SheetThumbnail::base64(ivText ? *ivText : std::string());
  if (!nonce || nonce->size() != kSigCodecNonceBytes) return std::nullopt;
  auto data = SheetThumbnail::base64(*dataText);
  // Tested before the subtraction, which would otherwise wrap around. Exactly 16 bytes is an empty
  // picture with its tag.
  if (!data || data->size() < kSigCodecTagBytes) return std::nullopt;
  const size_t cipherBytes = data->size() - kSigCodecTagBytes;
  SigCodecCipherPtr ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx) return std::nullopt;
  std::string plain(cipherBytes, '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  int written = 0, last = 0;
  // The decrypted bytes are unverified until the final step compares the tag, which must be set
  // before it. A wrong key or a changed byte fails there, and `plain` is dropped.
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kSigCodecNonceBytes, nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, sigCodecBytes(key), nonce->data()) != 1 ||
      EVP_DecryptUpdate(ctx.get(), out, &written, data->data(), static_cast<int>(cipherBytes)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kSigCodecTagBytes, data->data() + cipherBytes) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), out + written, &last) != 1)
    return std::nullopt;
  plain.resize(static_cast<size_t>(written + last));
  if (!g_utf8_validate(plain.data(), static_cast<gssize>(plain.size()), nullptr)) return std::nullopt;
  return plain;
}

std::optional<std::string> exportWarning(const std::vector<Json>& entries) {
  size_t n = 0;
  for (const auto& entry : entries)
    if (isSignature(entry)) ++n;
  if (n == 0) return std::nullopt;
  return "This set contains " + std::to_string(n) + " signature picture" + (n == 1 ? "" : "s") +
         ", which will be readable by anyone who has the file.";
}

}  // namespace quova::SignatureCodec
