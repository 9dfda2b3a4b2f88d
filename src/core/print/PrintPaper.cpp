/*
 * Keeps one fixed table of paper sizes in points and answers two lookups on it: an entry by its
 * key, and the first of an entry's names that a given printer lists.
 */
#include "core/print/PrintPaper.hpp"

#include <algorithm>

namespace quova::PrintPaper {

const std::vector<Size>& all() {
  static const std::vector<Size> sizes{
      {"letter", "Letter (8½ × 11 in)", 612, 792, {"na-letter", "Letter", "US Letter", "na_letter_8.5x11in"}},
      {"tabloid", "Tabloid (11 × 17 in)", 792, 1224, {"Tabloid", "11x17", "na_ledger_11x17in", "Ledger", "tabloid"}},
      {"archC", "Arch C (18 × 24 in)", 1296, 1728, {"ARCHC", "ArchC", "arch-c", "na_arch-c_18x24in", "Arch C"}},
      {"archD", "Arch D (24 × 36 in)", 1728, 2592, {"ARCHD", "ArchD", "arch-d", "na_arch-d_24x36in", "Arch D"}},
      {"archE", "Arch E (36 × 48 in)", 2592, 3456, {"ARCHE", "ArchE", "arch-e", "na_arch-e_36x48in", "Arch E"}},
  };
  return sizes;
}

const Size* find(std::string_view key) {
  const auto& sizes = all();
  auto it = std::ranges::find(sizes, key, &Size::key);
  // Points into the static table, so it stays valid until the program exits.
  return it == sizes.end() ? nullptr : &*it;
}

std::optional<std::string> supportedName(const Size& size, const PrinterPapers* printer) {
  // Empty text is still a value, unlike the nullopt below, which means the printer lists none of
  // the names.
  if (!printer) return std::string();
  for (const auto& name : size.names)
    if (auto paper = printer->paper(name); paper && paper->width > 0) return name;
  return std::nullopt;
}

}  // namespace quova::PrintPaper
