/*
 * Turns environment variables into the search state a capture run should show. Values that are
 * unset or can't be parsed leave the defaults in place, so read() has no failure to report; the
 * requested hit is fitted to the real number of hits later, in hitIndex().
 */
#include "core/search/SearchCapture.hpp"

#include <algorithm>

namespace quova {

namespace {
std::optional<Json> searchCaptureObject(const ModelDeltas::Environment& env) {
  const auto text = env("QUOVA_SCREENSHOT_SEARCH_OPTIONS");
  if (!text) return std::nullopt;
  auto parsed = json::parse(*text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}
}  // namespace

SearchCapture SearchCapture::read(const ModelDeltas::Environment& env, bool hasSet) {
  SearchCapture out;
  if (auto o = searchCaptureObject(env)) out.options = SearchOptions::fromJson(*o);
  // An unset variable is an empty optional and compares unequal to "set".
  out.wholeSet = hasSet && env("QUOVA_SCREENSHOT_SEARCH_SCOPE") == "set";
  if (auto n = env("QUOVA_SCREENSHOT_SEARCH_HIT"))
    if (auto v = decimalInteger(*n)) out.hit = *v;
  if (auto text = env("QUOVA_SCREENSHOT_VISUAL")) {
    auto parsed = json::parse(*text);
    if (parsed && parsed->is_object()) {
      Visual v{VisualOptions::fromJson(*parsed), {}, 0};
      // The box is taken only when every member is a number; otherwise it stays empty and the
      // visual search is still asked for.
      if (auto rect = parsed->find("rect");
          rect != parsed->end() && rect->is_array() && std::all_of(rect->begin(), rect->end(), [](const Json& n) { return n.is_number(); }))
        for (const auto& n : *rect) v.rect.push_back(n.get<double>());
      if (auto page = parsed->find("page"); page != parsed->end() && page->is_number_integer()) v.page = page->get<long long>();
      out.visual = std::move(v);
    }
  }
  return out;
}

std::optional<std::size_t> SearchCapture::hitIndex(std::size_t count) const {
  // This must come before the clamp, whose behaviour is undefined when the upper bound, 0, is
  // below the lower one, 1. With 3 hits, asking for hit 5 gives index 2 and asking for hit -4
  // gives index 0.
  if (count == 0) return std::nullopt;
  const long long n = std::clamp<long long>(hit, 1, static_cast<long long>(count));
  return static_cast<std::size_t>(n - 1);
}

}  // namespace quova
