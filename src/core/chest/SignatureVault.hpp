#pragma once
// Sealing of signature pictures kept in the tool chest. A signature picture is a tool entry whose "type"
// is "snapshot" and whose "preset" holds the picture under "image": in the clear, a text beginning
// "data:image/"; sealed, an object whose "enc" is "aes-gcm" with text "iv" and "data".
// The sealing itself comes from the signatures subsystem through a `Sealer`; until one is installed
// there is no key, and every picture is kept as it is.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::SignatureVault {

class Sealer {
 public:
  virtual ~Sealer() = default;
  // The key that seals the pictures, or none when no key can be had.
  virtual std::optional<std::string> key() = 0;
  // The sealed object of a picture in the clear, or none when it cannot be sealed.
  virtual std::optional<Json> seal(const std::string& picture) = 0;
  // The picture in the clear of a sealed object, or none when it cannot be opened.
  virtual std::optional<std::string> open(const Json& sealed) = 0;
};

void install(std::shared_ptr<Sealer> sealer);

// The key, or none; the first time there is none, one line on the standard error stream says so.
std::optional<std::string> currentKey();

struct Opened {
  std::vector<Json> entries;
  bool heldClear = false;  // some entry held a picture in the clear before opening
};

// The entries with every sealed picture that can be opened replaced by the picture in the clear; every
// other key of the entry and of its "preset" is kept, and so are entries that cannot be opened.
Opened openAll(std::vector<Json> entries);

// The entries with every picture in the clear replaced by its sealed object, where sealing succeeds.
std::vector<Json> sealAll(std::vector<Json> entries);

}  // namespace quova::SignatureVault
