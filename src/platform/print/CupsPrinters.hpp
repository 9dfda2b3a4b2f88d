#pragma once
// The printers the print system lists, and the papers each lists, answered at once through libcups
// (loaded when first asked, from the library GTK's own printing uses). Without libcups or a running
// print server there are no printers: the "No printer installed" case.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/print/PrintPaper.hpp"

namespace quova::CupsPrinters {

struct Destinations {
  std::vector<std::string> names;  // as the print system lists them
  std::optional<std::string> defaultName;
};

Destinations list();
// The papers the printer of that name lists, or none when the print system does not know it.
std::unique_ptr<PrinterPapers> papers(const std::string& printer);

}  // namespace quova::CupsPrinters
