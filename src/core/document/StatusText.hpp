#pragma once
// The texts of a document window's status band.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::status {

// Between items on both sides of the band: two spaces, a middle dot, two spaces.
inline constexpr std::string_view separator = "  \u00B7  ";

struct SheetInputs {
  long long pageIndex = 0;
  long long pageCount = 0;
  // The mirror's page records; null while the sheets are counted from the file, before the engine's.
  const std::vector<Json>* pages = nullptr;
  std::string formsNote;               // empty when the file has no form fields
  const Json* compareState = nullptr;  // the last active comparison, or null
  // The file name the document scheme gives for a document URL.
  std::function<std::optional<std::string>(const std::string&)> nameForURL;
};

// The left button's items, empty ones left out; the first is "Sheet n of m".
std::vector<std::string> sheetItems(const SheetInputs& in);
// Items joined with the separator.
std::string join(const std::vector<std::string>& items);

// The right label: the notes that are present, then "N selected" when something is selected.
std::string rightText(const std::vector<std::optional<std::string>>& notes, size_t selectionCount);

}  // namespace quova::status
