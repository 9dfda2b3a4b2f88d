/*
 * Turns the engine's answers and the user's remembered options into the values that page tool
 * dialogs show and act on. readPrepared supplies frames and papers, and sizeText and label make
 * text of them. sheetScope builds the scope items and settles the tag, from which key and indexes
 * later derive the word to remember and the sheets to change. Defaults are reached only through
 * the two callbacks of DefaultsAccess, and either may be unset.
 */
#include "core/pagetools/PageTools.hpp"

#include <cmath>
#include <cstdio>

namespace quova::PageTools {

std::vector<Frame> readPrepared(const std::optional<Json>& answer, std::vector<Paper>& papers) {
  std::vector<Frame> frames;
  if (!answer || !answer->is_array()) return frames;
  const Json& list = *answer;
  if (papers.empty() && !list.empty() && list[0].is_string()) {
    auto parsed = json::parse(list[0].get_ref<const std::string&>());
    if (parsed && parsed->is_array()) {
      bool objects = true;
      // One entry that is not an object rejects the whole list, while an object with a missing or
      // mistyped field is skipped alone further down.
      for (const auto& p : *parsed) objects = objects && p.is_object();
      if (objects) {
        std::vector<Paper> read;
        for (const auto& p : *parsed) {
          auto key = json::str(p, "key");
          auto title = json::str(p, "title");
          const Json* size = json::array(p, "size");
          if (!key || !title || !size || size->size() != 2 || !(*size)[0].is_number() || !(*size)[1].is_number()) continue;
          read.push_back({*key, *title, (*size)[0].get<double>(), (*size)[1].get<double>()});
        }
        // The list is swapped in only when complete. If no paper was readable it stays empty, so
        // the next call tries again.
        papers = std::move(read);
      }
    }
  }
  if (list.size() >= 2 && list[1].is_string()) {
    auto parsed = json::parse(list[1].get_ref<const std::string&>());
    if (parsed && parsed->is_array()) {
      bool objects = true;
      for (const auto& f : *parsed) objects = objects && f.is_object();
      if (objects)
        for (const auto& f : *parsed) {
          auto rotate = json::integer(f, "rotate");
          // A frame without readable numbers is still pushed, as zeros, so that a sheet's index
          // remains its index here.
          frames.push_back({json::num(f, "w").value_or(0), json::num(f, "h").value_or(0), static_cast<int>(rotate.value_or(0))});
        }
    }
  }
  return frames;
}

std::string inches(double points) {
  // For 595.28 points, 595.28 / 72 * 100 is about 826.78, which rounds to 827 and gives 8.27.
  const double v = std::round(points / 72 * 100) / 100;
  if (v == std::trunc(v)) return std::to_string(static_cast<long long>(v));
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string sizeText(const Frame& frame) { return inches(frame.w) + " \u00d7 " + inches(frame.h) + " in"; }

std::string label(const Json& pages, long long index) {
  if (pages.is_array() && index >= 0 && index < static_cast<long long>(pages.size()))
    if (auto name = json::str(pages[static_cast<size_t>(index)], "label"); name && !name->empty()) return *name;
  return "Sheet " + std::to_string(index + 1);
}

std::string shortPath(const std::filesystem::path& path, const std::filesystem::path& home) {
  const std::string p = path.string();
  std::string h = home.string();
  while (h.size() > 1 && h.back() == '/') h.pop_back();
  if (h.empty() || h == "/") return p;
  if (p == h) return "~";
  // The added slash keeps a home of "/home/al" from matching "/home/alice/x". The cut leaves the
  // slash in place, so "/home/al/x" becomes "~/x".
  if (p.starts_with(h + "/")) return "~" + p.substr(h.size());
  return p;
}

std::string SheetScope::key() const {
  if (items.empty()) return "this";
  return tag == 0 ? "this" : tag == 1 ? "selected" : "all";
}

std::vector<long long> SheetScope::indexes() const {
  if (tag == 1) return selected;
  if (tag == 0) return {current};
  std::vector<long long> all;
  for (long long i = 0; i < count; ++i) all.push_back(i);
  return all;
}

SheetScope sheetScope(const ScopeInput& in) {
  SheetScope s;
  s.count = in.count;
  // A requested page outside 0 to count - 1 falls back to the current sheet.
  s.current = in.page && *in.page >= 0 && *in.page < in.count ? *in.page : in.currentSheet;
  // A single selected sheet counts as no selection, which leaves the "selected" item disabled.
  if (in.selection.size() >= 2) s.selected = in.selection;
  static const Json kPageToolsNoPages = Json::array();
  if (in.offerThis)
    s.items.push_back({0, "This sheet (" + label(in.pages ? *in.pages : kPageToolsNoPages, s.current) + ")", true});
  if (s.selected.empty())
    s.items.push_back({1, "Selected sheets (select them in Sheets)", false});
  else
    s.items.push_back({1, "Selected sheets (" + std::to_string(s.selected.size()) + ")", true});
  s.items.push_back({2, "All sheets (" + std::to_string(in.count) + ")", true});
  // A selection outranks both `all` and the remembered choice. `keep` is applied last and outranks
  // them all, but only where its item can be chosen; otherwise this default stands.
  if (!s.selected.empty()) s.tag = 1;
  else if (in.all || in.remembered == "all") s.tag = 2;
  else s.tag = in.offerThis ? 0 : 2;
  if (in.keep) {
    if (*in.keep == "this" && in.offerThis) s.tag = 0;
    else if (*in.keep == "selected" && !s.selected.empty()) s.tag = 1;
    else if (*in.keep == "all") s.tag = 2;
  }
  return s;
}

Json remembered(const DefaultsAccess& defaults, std::string_view key) {
  if (defaults.get)
    if (auto value = defaults.get(key); value && value->is_object()) return *value;
  return Json::object();
}

void remember(const DefaultsAccess& defaults, std::string_view key, const Json& options, bool devMode) {
  if (devMode || !defaults.set) return;
  defaults.set(key, options);
}

std::optional<std::string> editKind(std::string_view command) {
  if (command == "insertBlankPage" || command == "insertImagePages") return "insert";
  if (command == "cropPages" || command == "drawCropBox") return "crop";
  if (command == "resizePages") return "resize";
  return std::nullopt;
}

}  // namespace quova::PageTools
