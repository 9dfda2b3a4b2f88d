/*
 * Converts between remembered settings, dialog controls and engine options for reducing a file,
 * and words the outcome. fromRemembered turns stored JSON into list positions, showPreset moves
 * the dpi and quality positions to a preset's values, and options turns positions back into values
 * for the engine. report compares the sizes through savingPercent and joins its lines into one
 * detail text. No state is kept between calls.
 */
#include "core/doctools/ReduceChoices.hpp"

#include <cmath>
#include <vector>

#include "core/doctools/DocTools.hpp"

namespace quova::ReduceChoices {

namespace {

template <std::size_t N>
std::optional<std::size_t> reduceIndexOf(const std::array<int, N>& values, std::int64_t value) {
  for (std::size_t i = 0; i < N; ++i)
    if (values[i] == value) return i;
  return std::nullopt;
}

// "n word" with the plural "s" when n is not 1.
std::string reduceCounted(std::int64_t n, std::string_view word) {
  return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

// A null dict counts as 0, so an optional section can be passed on straight from its lookup.
std::int64_t reduceCount(const Json* dict, std::string_view key) {
  if (!dict) return 0;
  return json::integer(*dict, key).value_or(0);
}

}  // namespace

Controls fromRemembered(const Json& remembered) {
  Controls c;
  if (auto key = json::str(remembered, "pictures")) {
    // A stored key that matches no preset selects position 1; without a stored key the default of
    // Controls stands.
    c.preset = 1;
    for (std::size_t i = 0; i < presets.size(); ++i)
      if (presets[i].key == *key) {
        c.preset = i;
        break;
      }
  }
  // A number that is not in the list selects position 2, while an absent one leaves the default.
  if (auto dpi = json::integer(remembered, "pictureDpi")) c.dpi = reduceIndexOf(customDpis, *dpi).value_or(2);
  if (auto quality = json::num(remembered, "pictureQuality")) {
    // The stored quality is a fraction. The product can land just off a whole number, as 0.29 *
    // 100 falls slightly below 29, so llround settles it before the lookup.
    const double percent = *quality * 100;
    // A value that is not finite or too large to be a whole number selects nothing: JPEG 80 stays.
    if (std::isfinite(percent) && std::fabs(percent) < 1e15) c.quality = reduceIndexOf(customQualities, std::llround(percent)).value_or(2);
  }
  c.dedupe = json::boolean(remembered, "dedupe").value_or(true);
  c.flatten = json::boolean(remembered, "flatten").value_or(false);
  c.thumbnails = json::boolean(remembered, "thumbnails").value_or(true);
  c.embedded = json::boolean(remembered, "embedded").value_or(false);
  c.privateData = json::boolean(remembered, "privateData").value_or(true);
  return c;
}

std::string dpiTitle(int dpi) { return std::to_string(dpi) + " dpi"; }
std::string qualityTitle(int quality) { return "JPEG " + std::to_string(quality); }

// A position past the end reads as the first preset; showPreset and options apply the same rule.
bool customEnabled(const Controls& c) { return presets[c.preset < presets.size() ? c.preset : 0].key == "custom"; }

Controls showPreset(Controls c) {
  const Preset& p = presets[c.preset < presets.size() ? c.preset : 0];
  // Custom, or a preset without a dpi, keeps the current positions. Below, a value that is not in
  // its list also leaves its position alone.
  if (p.key == "custom" || p.dpi <= 0) return c;
  if (auto i = reduceIndexOf(customDpis, p.dpi)) c.dpi = *i;
  if (auto i = reduceIndexOf(customQualities, p.quality)) c.quality = *i;
  return c;
}

Json options(const Controls& c) {
  const Preset& p = presets[c.preset < presets.size() ? c.preset : 0];
  const bool custom = p.key == "custom";
  const int dpi = custom ? customDpis[c.dpi < customDpis.size() ? c.dpi : 0] : p.dpi;
  const int quality = custom ? customQualities[c.quality < customQualities.size() ? c.quality : 0] : p.quality;
  Json o = Json::object();
  o["pictures"] = std::string(p.key);
  o["pictureDpi"] = dpi;
  // Divides by 100.0 because integer division would turn 80 into 0; fromRemembered multiplies by
  // 100 again.
  o["pictureQuality"] = quality / 100.0;
  o["dedupe"] = c.dedupe;
  o["unused"] = c.dedupe;
  o["flatten"] = c.flatten;
  o["thumbnails"] = c.thumbnails;
  o["embedded"] = c.embedded;
  o["privateData"] = c.privateData;
  return o;
}

std::int64_t savingPercent(std::int64_t before, std::int64_t after) {
  if (before <= 0) return 0;
  // (1 − after ÷ before) × 100 to the nearest whole number, halves away from zero, in exact integers.
  const __int128 num = static_cast<__int128>(before - after) * 100;
  // Adding half the divisor, with the sign of num, makes the truncating division round to nearest.
  // For 200 and 199, num is 100, twice is 400 and 400 / 400 gives 1; for 200 and 201, -400 / 400
  // gives -1.
  const __int128 twice = 2 * num + (num >= 0 ? before : -before);
  return static_cast<std::int64_t>(twice / (2 * static_cast<__int128>(before)));
}

std::string beforeText(std::int64_t diskSize) { return "Before " + DocTools::size(diskSize); }

Shown report(const Json& r, std::int64_t diskSize) {
  // The size on disk is preferred; the engine's "before" serves only when that size is 0 or less.
  const std::int64_t before = diskSize > 0 ? diskSize : json::integer(r, "before").value_or(0);
  const std::int64_t after = json::integer(r, "after").value_or(0);
  Shown shown;
  shown.result = beforeText(before) + " \u2192 After " + DocTools::size(after);
  std::vector<std::string> lines;
  const std::int64_t saving = savingPercent(before, after);
  lines.push_back(saving >= 1 ? std::to_string(saving) + " % smaller" : "No smaller than the original");
  if (const Json* pictures = json::object(r, "pictures")) {
    if (auto n = reduceCount(pictures, "recompressed"); n > 0)
      lines.push_back(reduceCounted(n, "picture") + " recompressed: " + DocTools::size(reduceCount(pictures, "before")) + " \u2192 " +
                      DocTools::size(reduceCount(pictures, "after")));
    if (auto n = reduceCount(pictures, "scans"); n > 0)
      lines.push_back(reduceCounted(n, "black-and-white scan") + " recompressed: " + DocTools::size(reduceCount(pictures, "scansBefore")) +
                      " \u2192 " + DocTools::size(reduceCount(pictures, "scansAfter")));
    if (auto n = reduceCount(pictures, "bilevel"); n > 0)
      lines.push_back(reduceCounted(n, "JBIG2 scan") + " left as " + (n == 1 ? "it is" : "they are"));
  }
  const Json* images = json::object(r, "images");
  if (auto n = reduceCount(images, "downsampled"); n > 0) lines.push_back(reduceCounted(n, "image") + " resampled");
  if (auto n = reduceCount(images, "recompressed"); n > 0) lines.push_back(std::to_string(n) + " recompressed");
  if (auto n = reduceCount(images, "deduped") + reduceCount(json::object(r, "fonts"), "deduped"); n > 0)
    lines.push_back(reduceCounted(n, "duplicate") + " removed");
  if (auto n = json::integer(r, "dropped").value_or(0); n > 0) lines.push_back(reduceCounted(n, "unused object") + " dropped");
  const Json* markups = json::member(r, "markups");
  // The entry may be text or any other JSON value, and absent or null reads "0".
  lines.push_back((markups && !markups->is_null() ? (markups->is_string() ? markups->get<std::string>() : markups->dump()) : "0") +
                  " markups checked");
  for (std::size_t i = 0; i < lines.size(); ++i) shown.detail += (i ? " \u00b7 " : "") + lines[i];
  // Depends only on a positive "after", so a copy that came out no smaller can still be ready.
  shown.ready = after > 0;
  return shown;
}

std::string proposedName(const std::optional<std::filesystem::path>& file) {
  return (file && !file->empty() ? file->stem().string() : std::string("Document")) + " reduced.pdf";
}

}  // namespace quova::ReduceChoices
