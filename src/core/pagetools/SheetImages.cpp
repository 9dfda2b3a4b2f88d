/*
 * Carries an image export from remembered choices to the entries the engine writes. The pop-up
 * indexes become options, the engine's answer goes through readPlan into a list of objects, and
 * names draws from that list what namesLine, refusal and replaceQuestion work on. runEntries takes
 * the whole entries again and adds each one's destination. It doesn't look for repeated names, so
 * refusal has to be asked first. Nothing is kept between calls apart from the constant resolution
 * table.
 */
#include "core/pagetools/SheetImages.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/markups/ListTexts.hpp"
#include "core/pagetools/SplitPlan.hpp"

namespace quova::SheetImages {

namespace fs = std::filesystem;

const std::array<int, 7>& dpis() {
  static const std::array<int, 7> all{72, 96, 150, 200, 300, 400, 600};
  return all;
}

std::size_t formatIndex(const Json& remembered) { return json::str(remembered, "format") == "jpeg" ? 1 : 0; }

std::size_t dpiIndex(const Json& remembered) {
  if (auto dpi = json::integer(remembered, "dpi"))
    for (std::size_t i = 0; i < dpis().size(); ++i)
      if (dpis()[i] == *dpi) return i;
  return kDefaultDpiIndex;
}

// An absent value is an empty optional, which is unequal to false, so markups start on.
bool markupsOn(const Json& remembered) { return json::boolean(remembered, "markups") != false; }

Json options(std::optional<std::size_t> format, std::optional<std::size_t> dpi, bool markups, const std::vector<long long>& pages,
             const std::string& base) {
  // An unset or out-of-range index gives the first resolution, 72, not the 150 that dpiIndex falls
  // back to.
  const std::size_t d = dpi && *dpi < dpis().size() ? *dpi : 0;
  return Json{{"format", format == 1 ? "jpeg" : "png"}, {"dpi", dpis()[d]}, {"markups", markups}, {"pages", pages}, {"base", base}};
}

Json rememberedOptions(const Json& options, const std::string& scope) {
  Json out = Json::object();
  // Only keys present in the options are copied. The page list and base name stay out, as they
  // belong to one document.
  for (const char* key : {"format", "dpi", "markups"})
    if (const Json* v = json::member(options, key)) out[key] = *v;
  out["scope"] = scope;
  return out;
}

std::vector<Json> readPlan(const std::optional<Json>& value) {
  if (!value || !value->is_string()) return {};
  auto parsed = json::parse(value->get_ref<const std::string&>());
  if (!parsed || !parsed->is_array()) return {};
  // One element that isn't an object discards the whole plan, so a partial list is never returned.
  if (!std::all_of(parsed->begin(), parsed->end(), [](const Json& e) { return e.is_object(); })) return {};
  return std::vector<Json>(parsed->begin(), parsed->end());
}

std::vector<std::string> names(const std::vector<Json>& entries) {
  std::vector<std::string> out;
  // Entries without a name are skipped, so positions here may not match those in the entries.
  for (const auto& e : entries)
    if (auto name = json::str(e, "name")) out.push_back(*name);
  return out;
}

double scale(double w, double h, int dpi) {
  // The smallest of three limits wins: the resolution, the longest side and the area. A sheet of
  // 2592 × 1728 points at 600 dpi would want 8.33, the side allows 6.32 and the area 5.787, so it
  // is drawn at 15000 × 10000 pixels. The floors of 1 keep an empty sheet from dividing by zero.
  return std::min({dpi / 72.0, 16384.0 / std::max(1.0, std::max(w, h)), std::sqrt(150e6 / std::max(1.0, w * h))});
}

std::string namesLine(const std::vector<std::string>& names, long long first, std::size_t count,
                      const std::vector<PageTools::Frame>& frames, int dpi, const char* locale) {
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < 2; ++i) text += (i ? ", " : "") + names[i];
  if (names.size() >= 3) text += " and " + std::to_string(names.size() - 2) + " more";
  // A negative or too large index leaves only the names, with no size sentence.
  if (first >= 0 && first < static_cast<long long>(frames.size())) {
    const auto& f = frames[static_cast<std::size_t>(first)];
    const double wanted = dpi / 72.0;
    const double s = scale(f.w, f.h, dpi);
    // std::round takes halves away from zero.
    const auto w = static_cast<std::int64_t>(std::round(f.w * s));
    const auto h = static_cast<std::int64_t>(std::round(f.h * s));
    text += ". ";
    text += count == 1 ? "It is" : "The first is";
    text += " " + ListTexts::groupedNumber(w, locale) + " \u00d7 " + ListTexts::groupedNumber(h, locale) + " pixels";
    // Only a cap that lowers the scale by more than 0.001 is mentioned. The 2592 × 1728 sheet
    // asked for at 600 dpi reads 417 dpi, from 5.787 × 72.
    if (wanted - 0.001 > s)
      text += " (the most this sheet can be: " + std::to_string(static_cast<long long>(std::round(s * 72))) + " dpi)";
    text += ".";
  }
  return text;
}

std::optional<std::string> refusal(const std::vector<std::string>& names) {
  // All names are checked for form before duplicates are sought, so a malformed name is reported
  // even when a repeated one comes earlier.
  for (const auto& name : names)
    if (!SplitPlan::nameProblem(name).empty())
      return "The name \u201c" + name + "\u201d is not one plain file name: it can\u2019t be written into the folder.";
  std::set<std::string> seen;
  for (const auto& name : names)
    if (!seen.insert(name).second) return "The name \u201c" + name + "\u201d is planned twice: one picture would replace the other.";
  return std::nullopt;
}

std::optional<Question> replaceQuestion(const std::vector<std::string>& existing, const fs::path& folder) {
  if (existing.empty()) return std::nullopt;
  const auto n = existing.size();
  Question q;
  q.message = "Replace " + std::to_string(n) + " picture" + (n == 1 ? "" : "s") + "?";
  q.detail = "\u201c" + existing.front() + "\u201d";
  if (n >= 2) q.detail += " and " + std::to_string(n - 1) + " more";
  fs::path shown = folder;
  // A path ending in a separator has an empty last part. Stepping to the parent turns “/out/pics/”
  // into “/out/pics”, so “pics” is shown.
  if (!shown.has_filename()) shown = shown.parent_path();
  q.detail += std::string(" already exist") + (n == 1 ? "s" : "") + " in \u201c" + shown.filename().string() + "\u201d.";
  return q;
}

std::optional<std::vector<Json>> runEntries(
    const std::vector<Json>& entries, const fs::path& folder,
    const std::function<std::optional<std::string>(const fs::path&, const std::string&)>& address) {
  std::vector<Json> out;
  for (const auto& e : entries) {
    const std::string name = json::str(e, "name").value_or("Sheet.png");
    auto to = address(folder, name);
    // One refused address abandons the run, including entries already built.
    if (!to) return std::nullopt;
    Json entry = e;
    entry["to"] = *to;
    out.push_back(std::move(entry));
  }
  return out;
}

std::string resultLine(std::size_t images, const fs::path& folder) {
  return "[sheetimages] wrote " + std::to_string(images) + " images to " + folder.string() + "\n";
}

}  // namespace quova::SheetImages
