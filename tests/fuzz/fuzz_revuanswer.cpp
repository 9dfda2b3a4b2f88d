// The engine's answer to a Revu profile read: any text is taken as the profile or refused with a
// sentence of domain "Quova", code 2, and the summary of a taken profile is read from whatever its
// report holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/profiles/RevuProfiles.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto profile = RevuProfiles::answer(Json(text), std::nullopt, "fuzz.bpx");
  if (!profile) {
    if (profile.error().message.empty() || profile.error().code != RevuProfiles::failureCode) std::abort();
    return 0;
  }
  if (!profile->is_object() || (*profile)["format"] != "quova-profile") std::abort();
  const auto summary = RevuProfiles::summary(*profile);
  if (profile->contains("revu") && (*profile)["revu"].is_object() && summary.rfind("Read from the Revu profile ", 0) != 0)
    std::abort();
  return 0;
}
