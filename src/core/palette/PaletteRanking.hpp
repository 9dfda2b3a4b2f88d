#pragma once
// The command palette's list for the text in its field: the query and its scope (">" sheets,
// "@" tools and stamps, "#" markups), the entries that match scored by the fuzzy matcher and their
// keywords, the recently run ones moved into a group of their own, each group ordered and cut, and the
// rows with the number of results. Pure: the catalogue, the text and the recents in, the rows out.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/palette/PaletteEntry.hpp"

namespace quova {

struct PaletteQuery {
  std::vector<std::string> query;                    // lower-case characters, no white space
  std::optional<std::vector<PaletteEntry::Kind>> scope;
  std::optional<std::string> scopeName;              // "SHEETS", "TOOLS & STAMPS", "MARKUPS"
};

// One row of the list: a group's header (its kind and how many of its entries match, also those past
// its limit), or an entry (its index in the catalogue, the group it is listed in, the matched
// character positions of its title).
struct PaletteRow {
  bool header = false;
  PaletteEntry::Kind kind = PaletteEntry::Kind::menu;
  int count = 0;       // a header's
  size_t entry = 0;    // an entry's index in the catalogue
  std::vector<int> hits;
  bool operator==(const PaletteRow&) const = default;
};

struct PaletteResult {
  std::vector<PaletteRow> rows;
  int total = 0;  // the entries that passed the cut-off, also those past their group's limit
  std::optional<std::string> scopeName;
};

PaletteQuery parsePaletteQuery(std::string_view field);

PaletteResult refilterPalette(const std::vector<PaletteEntry>& catalog, std::string_view field,
                              const std::vector<std::string>& recents);

// The rows' heights: a header, an entry, an entry with a sheet's thumbnail.
namespace PaletteRowHeight {
inline constexpr int header = 26;
inline constexpr int entry = 34;
inline constexpr int thumbnail = 46;
}  // namespace PaletteRowHeight
int paletteRowHeight(const std::vector<PaletteEntry>& catalog, const PaletteRow& row);

// How a screen reader reads an entry: title, path, the keys in words, "unavailable", "checked".
std::string paletteSpoken(const PaletteEntry& entry);

}  // namespace quova
