#pragma once
// The developer run "--signature-vault [store [name]]": under a test settings suite only, optionally
// saves a typed signature, then reports the saved signatures' digests and how the stored tool chest
// keeps them, as one "[signature-vault] {…}" line, and quits. It runs before any document opens.
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

class AppServices;

namespace SignatureVaultRun {

// The report of the saved signatures and of the stored tool chest `stored` (the raw "toolChest" list).
Json report(const std::vector<Json>& saved, const Json& stored, const std::string& keyPath);

// Takes the launch over when its flag was given.
bool launch(AppServices& app);

}  // namespace SignatureVaultRun
}  // namespace quova
