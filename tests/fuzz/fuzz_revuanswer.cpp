// The engine's answer to a Revu profile read: any text is taken as the profile or refused with a
// sentence of domain "Quova", code 2, and the summary of a taken profile is read from whatever its
// report holds; as the answer to the column check, it gives a cell for each column with a key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/profiles/RevuProfiles.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The same text as the engine's answer to the column check: cells for the columns with a key only.
  const std::vector<Json> columns = {Json{{"key", "col0"}, {"name", "Qty"}}, Json{{"key", "col1"}}, Json{{"name", "x"}}};
  const Json computed = RevuProfiles::checkComputed(columns, Json(text), std::nullopt);
  if (!computed["cells"].is_object() || computed["cells"].size() != 2 || computed["error"] != "") std::abort();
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
