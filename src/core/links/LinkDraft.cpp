/*
 * Converts between the engine's link record and an editable draft. fromLink() fills gaps in the
 * record with defaults, and spec() writes back just the fields that the draft's kind uses, or
 * returns none if a needed one is missing. The draft's id is not part of the spec.
 */
#include "core/links/LinkDraft.hpp"

#include "core/links/Links.hpp"

namespace quova {

namespace {
// One element that is not a number rejects the whole array, so a partly read rectangle is not
// returned. The length is not checked.
std::optional<std::vector<double>> numbers(const Json& j, std::string_view key) {
  const Json* a = json::array(j, key);
  if (!a) return std::nullopt;
  std::vector<double> out;
  for (const auto& v : *a) {
    auto n = json::asNumber(v);
    if (!n) return std::nullopt;
    out.push_back(*n);
  }
  return out;
}
}  // namespace

LinkDraft LinkDraft::fromLink(const Json& link, const std::string& fallbackColour) {
  LinkDraft d(json::integer(link, "page").value_or(0), numbers(link, "rect").value_or(std::vector<double>{0, 0, 0, 0}));
  d.id = json::str(link, "id");
  d.markup = json::str(link, "markup");
  d.border = json::str(link, "border").value_or("none");
  d.colour = json::str(link, "colour").value_or(fallbackColour);
  // An empty object stands in for a missing action, so the lookups below fall to their defaults: a
  // "sheet" link to page 0.
  static const Json none = Json::object();
  const Json* action = json::object(link, "action");
  const Json& a = action ? *action : none;
  const Json* view = json::object(a, "view");
  d.sheet = json::integer(a, "page").value_or(0);
  const std::string kind = json::str(a, "kind").value_or("sheet");
  if (kind == "sheet") {
    const std::string fit = view ? json::str(*view, "fit").value_or("page") : "page";
    d.fit = fit == "region" || fit == "current" ? fit : "page";
    if (d.fit == "region" && view) d.region = numbers(*view, "rect");
  } else if (kind == "view") {
    d.kind = "view";
    if (view) d.view = *view;
  } else if (kind == "url") {
    d.kind = "url";
    d.url = json::str(a, "url").value_or("");
  } else if (kind == "file") {
    d.kind = "file";
    d.file = json::str(a, "file").value_or("");
    // The record counts pages from 0 and the draft from 1, so 0 becomes 1 here and spec()
    // subtracts it again.
    d.filePage = json::integer(a, "page").value_or(0) + 1;
  } else {
    // The kind stays at its default "sheet", so spec() has to test this flag before it looks at
    // the kind.
    d.other = true;
  }
  return d;
}

std::optional<Json> LinkDraft::spec() const {
  Json s = {{"page", page}, {"rect", rect}, {"border", border}, {"colour", colour}};
  if (markup) s["markup"] = *markup;
  if (other) return s;
  if (kind == "view") {
    if (!view) return std::nullopt;
    s["action"] = {{"kind", "view"}, {"page", sheet}, {"view", *view}};
  } else if (kind == "url") {
    auto address = Links::normalizedURL(url);
    if (url.empty() || !address) return std::nullopt;
    s["action"] = {{"kind", "url"}, {"url", *address}};
  } else if (kind == "file") {
    if (file.empty()) return std::nullopt;
    // A page number of 0 or less is written as page 0.
    s["action"] = {{"kind", "file"}, {"file", file}, {"page", std::max(0LL, filePage - 1)}};
  } else {
    // A region fit without a rectangle is written as a plain page fit.
    Json v = {{"fit", fit}};
    if (fit == "region") {
      if (region) v["rect"] = *region;
      else v = {{"fit", "page"}};
    }
    s["action"] = {{"kind", "sheet"}, {"page", sheet}, {"view", v}};
  }
  return s;
}

}  // namespace quova
