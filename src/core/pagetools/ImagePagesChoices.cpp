/*
 * Turns the choices for inserting pictures as sheets into titles, starting selections, option
 * objects and insertion places. Nothing is kept between calls: remembered options come in as JSON,
 * the index and text functions pick the starting choices from them, and options writes the same
 * keys back. Both position and newSheets work from the sheet count before the insertion, so the
 * indexes to select match the place that was asked for.
 */
#include "core/pagetools/ImagePagesChoices.hpp"

#include <algorithm>
#include <cctype>

#include "core/shell/ProductName.hpp"

namespace quova::ImagePages {

namespace {
// The order gives the indexes that orientationIndex returns and options takes.
constexpr const char* kImagePagesOrientations[] = {"auto", "portrait", "landscape"};

std::string imagePagesJoined(const std::vector<std::string>& names, std::string_view between) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) out += between;
    out += names[i];
  }
  return out;
}
}  // namespace

std::vector<FitItem> fitItems(const std::vector<PageTools::Frame>& frames, long long current,
                              const std::vector<PageTools::Paper>& papers) {
  std::vector<FitItem> items{{"Picture size (at its resolution)", "picture"}};
  std::string same = "This sheet\u2019s size";
  if (current >= 0 && current < static_cast<long long>(frames.size()))
    same += " (" + PageTools::sizeText(frames[static_cast<std::size_t>(current)]) + ")";
  items.push_back({same, "current"});
  // The separator has no fit value, so no remembered text, not even an empty one, can select it in
  // fitIndex.
  items.push_back({"", std::nullopt});
  for (const auto& paper : papers) items.push_back({paper.title, paper.key});
  return items;
}

std::size_t fitIndex(const std::vector<FitItem>& items, const Json& remembered) {
  auto fit = json::str(remembered, "fit");
  if (fit)
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].fit == *fit) return i;
  return 0;
}

bool orientationUsed(std::string_view fit) { return fit != "picture" && fit != "current"; }

std::size_t orientationIndex(const Json& remembered) {
  auto value = json::str(remembered, "orientation");
  for (std::size_t i = 0; i < 3; ++i)
    if (value == kImagePagesOrientations[i]) return i;
  return 0;
}

std::string dpiText(const Json& remembered) {
  const Json* dpi = json::member(remembered, "dpi");
  // The remembered number is shown without limits: 20000 appears as it is and becomes 4800 once
  // readDpi reads it. A fraction or a text gives 150.
  return std::to_string(dpi && dpi->is_number_integer() ? dpi->get<long long>() : kDefaultDpi);
}

std::vector<std::string> positionTitles(const std::string& label) {
  return {"After \u201C" + label + "\u201D", "At the end"};
}

std::size_t positionIndex(const Json& remembered) { return json::str(remembered, "position") == "end" ? 1 : 0; }

long long readDpi(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  long long value = kDefaultDpi;
  // A lone sign or any other character, even a trailing space, keeps 150. A sign before digits
  // counts, so "-5" becomes -5 and the clamp raises it to 10.
  if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // Long runs of digits are past the limit anyway.
    value = digits.size() > 6 ? 1000000 : std::stoll(std::string(digits));
    if (negative) value = -value;
  }
  return std::clamp(value, 10LL, 4800LL);
}

Json options(const std::string& fit, std::optional<std::size_t> orientation, std::string_view dpi, bool atEnd) {
  // No orientation, or an index past the table, is stored as "auto".
  const std::size_t o = orientation && *orientation < 3 ? *orientation : 0;
  return Json{{"fit", fit.empty() ? "picture" : fit},
              {"orientation", kImagePagesOrientations[o]},
              {"dpi", readDpi(dpi)},
              {"position", atEnd ? "end" : "after"}};
}

Json dropOptions(const Json& remembered) {
  // Works on a copy, so the remembered options keep their position. Anything but an object is
  // replaced by an empty one, since a key can be erased only from an object.
  Json out = remembered.is_object() ? remembered : Json::object();
  out.erase("position");
  return out;
}

std::string listText(const std::vector<std::string>& names) {
  if (names.empty()) return "None chosen";
  if (names.size() <= 3) return imagePagesJoined(names, ", ");
  // Reached with four names or more, so the number left over is at least 2.
  return names[0] + ", " + names[1] + " and " + std::to_string(names.size() - 2) + " more";
}

std::string listTooltip(const std::vector<std::string>& names) { return imagePagesJoined(names, "\n"); }

Json position(const Json& pages, long long count, std::optional<long long> after) {
  if (!after) return "end";
  // Negative places are settled before the cast to an unsigned index below.
  if (*after < 0) return 0;
  if (*after >= count) return "end";
  // The sheet's own text is preferred to a number. After sheet 2 of 5 the answer names that sheet,
  // or is index 3 when its entry has no such text.
  if (pages.is_array() && *after < static_cast<long long>(pages.size()))
    if (auto sheet = json::str(pages[static_cast<std::size_t>(*after)], "sheet")) return Json{{"after", *sheet}};
  return *after + 1;
}

std::vector<long long> newSheets(long long count, std::optional<long long> after, std::size_t pictures) {
  // With 5 sheets, three pictures after sheet 1 get 2, 3 and 4; after -1 they start at 0, and a
  // place past the end starts at 5. The count must not be negative, as clamp needs its lower bound
  // not above its upper.
  long long first = after ? std::clamp(*after + 1, 0LL, count) : count;
  std::vector<long long> out;
  for (std::size_t k = 0; k < pictures; ++k) out.push_back(first + static_cast<long long>(k));
  return out;
}

std::string unreadableTitle(std::size_t count) {
  return count == 1 ? "Couldn't read a picture" : "Couldn't read " + std::to_string(count) + " pictures";
}

std::string unreadableText(const std::vector<std::string>& names, bool othersInserted) {
  std::string text = std::string(ProductName::display) + " can't read " + imagePagesJoined(names, ", ") + " as a picture.";
  if (othersInserted) text += " The others are inserted.";
  return text;
}

}  // namespace quova::ImagePages
