#pragma once
// Export Sheets as Images without a window: the offered resolutions, the options sent to the engine
// and those remembered, the engine's plan read, the line under the form (the names and the first
// picture's pixel size, capped where a sheet is too large for the resolution), what stops an export
// (a name that is not one plain file name, two pictures of one name), the question before pictures
// already in the folder are replaced, and the files the run writes.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/pagetools/PageTools.hpp"

namespace quova::SheetImages {

// 72, 96, 150, 200, 300, 400, 600 dpi; 150 (index 2) unless another is remembered.
const std::array<int, 7>& dpis();
constexpr std::size_t kDefaultDpiIndex = 2;
constexpr const char* kOptionsKey = "sheetImagesOptions";

// The pop-ups' starting choices from the remembered options: "JPEG" (1) only for "jpeg"; the
// remembered resolution where it is offered, else 150 dpi; markups on unless remembered false.
std::size_t formatIndex(const Json& remembered);
std::size_t dpiIndex(const Json& remembered);
bool markupsOn(const Json& remembered);

// {"format", "dpi", "markups", "pages", "base"}: "base" is the document's name, which the engine
// names the pictures after.
Json options(std::optional<std::size_t> format, std::optional<std::size_t> dpi, bool markups, const std::vector<long long>& pages,
             const std::string& base);
// What is remembered: "format", "dpi" and "markups" of the options, and the scope's key.
Json rememberedOptions(const Json& options, const std::string& scope);

// The engine's plan: its JSON text of an array of objects; anything else is no pictures.
std::vector<Json> readPlan(const std::optional<Json>& value);
// The entries' string "name"s, in order.
std::vector<std::string> names(const std::vector<Json>& entries);

// The scale a sheet of w × h points is drawn at for `dpi`: at most 16384 pixels a side and 150
// million pixels in all.
double scale(double w, double h, int dpi);
// The line under the form: the first two names, " and N more", then, when `first` has a frame, "It
// is" (one sheet) or "The first is" W × H pixels (numbers grouped in `locale`, the user's when null),
// with the most the sheet can be when the resolution is capped.
std::string namesLine(const std::vector<std::string>& names, long long first, std::size_t count,
                      const std::vector<PageTools::Frame>& frames, int dpi, const char* locale = nullptr);

// Why the export can't run: the first name that is not one plain file name, else the first planned
// twice; nothing when every name may be written.
std::optional<std::string> refusal(const std::vector<std::string>& names);

// The question before pictures in the folder are replaced, when some `existing` names are there.
struct Question {
  std::string message;
  std::string detail;
  bool operator==(const Question&) const = default;
};
std::optional<Question> replaceQuestion(const std::vector<std::string>& existing, const std::filesystem::path& folder);

// The entries of the run: each with "to" from `address(folder, name)` (its name, "Sheet.png" without
// one); nothing when an address is refused.
std::optional<std::vector<Json>> runEntries(
    const std::vector<Json>& entries, const std::filesystem::path& folder,
    const std::function<std::optional<std::string>(const std::filesystem::path&, const std::string&)>& address);

// "[sheetimages] wrote N images to <folder>" and its line feed.
std::string resultLine(std::size_t images, const std::filesystem::path& folder);

}  // namespace quova::SheetImages
