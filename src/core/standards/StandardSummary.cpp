/*
 * Describes a standard's items and a tool style in short texts for display. summary finds the
 * item's entry and passes it to itemSummary, which chooses a form by item and builds it from the
 * helpers above it; styleSummary works directly on a style dictionary. Most texts are gathered as
 * pieces and joined last, so an absent value leaves no stray separator. Where nothing can be
 * shown, many of the forms fall back to a fixed text.
 */
#include "core/standards/StandardSummary.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/foundation/Theme.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/layout/OptionsBarModel.hpp"
#include "core/shell/ProductName.hpp"
#include "core/standards/MeasureFormat.hpp"
#include "core/standards/Standards.hpp"

namespace quova::Standards {

namespace {

constexpr std::string_view partSeparator = " \u00B7 ";

std::string joinedWith(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i) out += separator;
    out += pieces[i];
  }
  return out;
}

// The plural just adds "s", so the word must form it that way: 1 gives "1 tool", 0 gives "0
// tools".
std::string counted(std::size_t count, std::string_view word) {
  return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

// Its shortest decimal form that reads back the same ("1.5", "2", "1e+300").
std::string shortest(double value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no closing zero, so the text is cut at the end it reports. The shortest form
  // of a double takes at most 24 characters, well within the buffer.
  return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

// The "name" texts of the array's dictionaries (an array holding anything else gives none).
std::vector<std::string> names(const Json* array, std::size_t most = SIZE_MAX) {
  std::vector<std::string> out;
  if (!array) return out;
  for (const auto& element : *array)
    if (!element.is_object()) return {};
  for (const auto& element : *array) {
    // The limit counts names kept, not dictionaries passed: with a limit of 3 and a nameless
    // second entry, the first, third and fourth names are taken.
    if (out.size() == most) break;
    if (auto name = json::str(element, "name")) out.push_back(*name);
  }
  return out;
}

// For "ftin" the precision is a denominator, for the other displays a number of decimals. So
// "ftin" with 16 reads "Feet and inches to 1/16"", "decimalFt" with 2 reads "Decimal feet to 2
// decimals", and "mm" with 0 just "Millimetres". A display not in the table is shown as its own
// text.
std::optional<std::string> formatText(const Json* entry) {
  const std::string* display = entry ? json::text(*entry, "display") : nullptr;
  if (!display) return std::nullopt;
  std::string title = *display;
  for (const auto& known : MeasureFormat::displays())
    if (known.key == *display) title = std::string(known.title);
  const double number = json::num(*entry, "precision").value_or(0);
  const double precision = std::isfinite(number) ? std::trunc(number) : 0;
  // Below 1e15 the value surely fits a long long; a larger one is written from the double, because
  // casting it could overflow.
  const std::string digits = std::abs(precision) < 1e15 ? std::to_string(static_cast<long long>(precision)) : shortest(precision);
  if (*display == "ftin") return title + " to 1/" + digits + "\"";
  if (precision < 1) return title;
  return title + " to " + digits + (precision == 1 ? " decimal" : " decimals");
}

std::string listSummary(const std::optional<List>& list) {
  if (!list) return "\u2014";
  // The minimum keeps the end of the range inside a list shorter than five. Of seven values the
  // first five are shown, followed by the total, "(7)".
  std::vector<std::string> first(list->values.begin(), list->values.begin() + std::min<std::size_t>(5, list->values.size()));
  std::string out = joinedWith(first, ", ");
  if (list->values.size() > 5) out += " \u2026 (" + std::to_string(list->values.size()) + ")";
  out += list->freeText ? " \u00B7 others allowed" : " \u00B7 only these";
  return out;
}

std::string itemSummary(StandardItem which, const Json& entry, const Json& standard) {
  using I = StandardItem;
  switch (which) {
    case I::toolStyles: {
      std::size_t tools = 0;
      for (const auto& tool : entry) tools += tool.is_object() ? 1 : 0;
      return counted(tools, "tool");
    }
    case I::hotColours: {
      std::vector<std::string> shown;
      const Json* colours = json::array(entry, "colours");
      // One element that isn't a dictionary discards the whole list, and the text falls back to
      // the product's own colours.
      if (colours && std::all_of(colours->begin(), colours->end(), [](const Json& c) { return c.is_object(); })) {
        for (const auto& colour : *colours) {
          if (auto name = json::str(colour, "name"))
            shown.push_back(*name);
          else if (auto hex = json::str(colour, "hex"))
            shown.push_back(*hex);
        }
      }
      if (shown.empty()) return std::string(ProductName::display) + "'s colours";
      return joinedWith(shown, ", ");
    }
    case I::subjects:
    case I::statuses:
      // list looks its values up in the whole standard, which is why itemSummary receives that as
      // well as the entry.
      return listSummary(list(which, standard));
    case I::scale: {
      std::vector<std::string> parts;
      if (const Json* scale = json::object(entry, "scale"))
        if (auto name = json::str(*scale, "name")) parts.push_back(*name);
      if (auto unit = json::str(entry, "volumeDepthUnit")) parts.push_back("depth in " + *unit);
      return joinedWith(parts, partSeparator);
    }
    case I::measureFormats: {
      std::vector<std::string> parts;
      for (const char* side : {"imperial", "metric"})
        if (auto text = formatText(json::object(entry, side))) parts.push_back(*text);
      return joinedWith(parts, partSeparator);
    }
    case I::author:
      // Only the rule "initials" changes the text; a missing rule or another one reads as the full
      // name.
      return json::str(entry, "rule") == "initials" ? "Initials" : "Full name";
    case I::headers: {
      auto presets = names(json::array(entry, "presets"));
      return presets.empty() ? "No presets" : joinedWith(presets, ", ");
    }
    case I::stamps: {
      const Json* items = json::array(entry, "items");
      bool dictionaries = items && !items->empty();
      if (dictionaries)
        for (const auto& stamp : *items) dictionaries = dictionaries && stamp.is_object();
      if (!dictionaries) return "None";
      // The count covers all stamps but the names stop at three, so five stamps read "5 stamps: A,
      // B, C".
      return counted(items->size(), "stamp") + ": " + joinedWith(names(items, 3), ", ");
    }
    case I::legends: {
      auto templates = names(json::array(entry, "templates"));
      return templates.empty() ? "No templates" : joinedWith(templates, ", ");
    }
    case I::toolSets:
      return json::boolean(entry, "locked") == true ? "The profile's tool sets, put back at each launch"
                                                    : "The profile's tool sets";
  }
  // Every case above returns, so only a value outside the enum gets here.
  return "\u2014";
}

// A number's title: whole numbers without decimals, others in their shortest form.
std::string numberTitle(double value) {
  // The range test comes before the cast, which huge values would overflow: 2.0 gives "2", 1.5
  // gives "1.5".
  if (std::isfinite(value) && std::floor(value) == value && std::abs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  return shortest(value);
}

}  // namespace

std::string summary(StandardItem which, const Json& standard) {
  const Json* entry = item(which, standard);
  // For tool sets a missing entry has a meaning of its own, so it gets words and not the dash.
  if (!entry) return which == StandardItem::toolSets ? "Not locked" : "\u2014";
  return itemSummary(which, *entry, standard);
}

std::string styleSummary(const Json& style) {
  std::vector<std::string> parts;
  if (auto stroke = json::str(style, "stroke")) {
    // Both sides are compared in upper case, so the case of the hex digits doesn't matter. A
    // stroke that matches a built-in hot colour is shown by its name, another one by its
    // upper-case text.
    std::string shown = unicode::uppered(*stroke);
    for (const auto& hot : Theme::builtInHot())
      if (unicode::uppered(hot.hex) == shown) {
        shown = hot.name;
        break;
      }
    parts.push_back(shown);
  }
  if (const Json* fill = json::member(style, "fill")) {
    // A null fill is a stated choice and reads "no fill"; a style without the key says nothing
    // about fill.
    if (fill->is_null())
      parts.push_back("no fill");
    else if (fill->is_string())
      parts.push_back("fill " + unicode::uppered(fill->get<std::string>()));
  }
  if (auto width = json::num(style, "width")) parts.push_back(numberTitle(*width) + " pt");
  // Full opacity goes unmentioned. Rounding takes out binary error: 0.29 * 100 comes to just under
  // 29 and is still shown as "29%".
  if (auto opacity = json::num(style, "opacity"); opacity && *opacity < 1)
    parts.push_back(numberTitle(std::round(*opacity * 100)) + "%");
  // From here on, values such as "none", "left" or false add no piece, so the text names only what
  // stands out.
  if (auto start = json::str(style, "lineStart"); start && *start != "none") parts.push_back("start " + *start);
  if (auto end = json::str(style, "lineEnd"); end && *end != "none") parts.push_back("end " + *end);
  if (json::boolean(style, "cloud") == true) parts.push_back("cloud");
  if (auto font = json::str(style, "font")) parts.push_back(*font);
  if (auto size = json::num(style, "fontSize")) {
    // sizeTitle is given only finite sizes below 1e15; others are written by shortest.
    const bool titled = std::isfinite(*size) && std::abs(*size) < 1e15;
    parts.push_back((titled ? OptionsBarModel::sizeTitle(*size) : shortest(*size)) + " pt text");
  }
  if (json::boolean(style, "bold") == true) parts.push_back("bold");
  if (json::boolean(style, "italic") == true) parts.push_back("italic");
  if (auto align = json::str(style, "align"); align && *align != "left") parts.push_back(*align);
  if (parts.empty()) return std::string(ProductName::display) + "'s defaults";
  return joinedWith(parts, partSeparator);
}

}  // namespace quova::Standards
