/*
 * Replaces signature pictures inside tool entries by their sealed or opened form, through one
 * Sealer shared by the whole process. Each operation takes its own reference to the sealer under
 * the mutex and calls it after letting go, so a sealer replaced meanwhile lives until that call
 * ends. Both conversions work on their own copy of the entries and leave a picture as it is when
 * it cannot be converted.
 */
#include "core/chest/SignatureVault.hpp"

#include <iostream>
#include <mutex>

namespace quova::SignatureVault {

namespace {

// Guards the two variables below it, not the calls into the sealer.
std::mutex vaultMutex;
std::shared_ptr<Sealer> installed;
bool reportedNoKey = false;

std::shared_ptr<Sealer> sealer() {
  std::lock_guard lock(vaultMutex);
  return installed;
}

// The picture slot of a signature entry, or nullptr.
Json* imageOf(Json& entry) {
  // The pointer leads into the entry itself, so assigning through it changes the entry, and it
  // must not outlive it.
  if (!entry.is_object()) return nullptr;
  auto type = entry.find("type");
  if (type == entry.end() || !type->is_string() || type->get<std::string>() != "snapshot") return nullptr;
  auto preset = entry.find("preset");
  if (preset == entry.end() || !preset->is_object()) return nullptr;
  auto image = preset->find("image");
  return image == preset->end() ? nullptr : &*image;
}

bool inTheClear(const Json& image) {
  return image.is_string() && image.get<std::string>().starts_with("data:image/");
}

bool isSealed(const Json& image) {
  if (!image.is_object()) return false;
  auto enc = image.find("enc");
  auto data = image.find("data");
  return enc != image.end() && enc->is_string() && enc->get<std::string>() == "aes-gcm" &&
         data != image.end() && data->is_string();
}

}  // namespace

void install(std::shared_ptr<Sealer> s) {
  std::lock_guard lock(vaultMutex);
  installed = std::move(s);
  // A newly installed sealer may report a missing key once more.
  reportedNoKey = false;
}

std::optional<std::string> currentKey() {
  auto s = sealer();
  // The key is asked for without the lock: the mutex is not recursive, so a sealer that called
  // back into this code would otherwise block itself.
  std::optional<std::string> key = s ? s->key() : std::nullopt;
  if (!key) {
    std::lock_guard lock(vaultMutex);
    if (!reportedNoKey) {
      reportedNoKey = true;
      std::cerr << "[signatures] no key for the signature pictures; they are kept as they are\n";
    }
  }
  return key;
}

Opened openAll(std::vector<Json> entries) {
  Opened result;
  auto s = sealer();
  for (auto& entry : entries) {
    Json* image = imageOf(entry);
    if (!image) continue;
    if (inTheClear(*image)) {
      result.heldClear = true;
    } else if (s && isSealed(*image)) {
      if (auto clear = s->open(*image)) *image = *clear;
    }
  }
  result.entries = std::move(entries);
  return result;
}

std::vector<Json> sealAll(std::vector<Json> entries) {
  auto s = sealer();
  if (!s) return entries;
  for (auto& entry : entries) {
    Json* image = imageOf(entry);
    // Pictures already sealed are skipped here, so sealing the same entries twice does not wrap
    // them twice.
    if (!image || !inTheClear(*image)) continue;
    if (auto sealed = s->seal(image->get<std::string>())) *image = std::move(*sealed);
  }
  return entries;
}

}  // namespace quova::SignatureVault
