#pragma once
// The vocabulary of legends, shared by the Insert Legend sheet and the Properties form's legend rows:
// the group, scope and column tables, the default columns, the options remembered from the last insert
// and the one-line summary of a legend markup.
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/SettingsStore.hpp"

namespace quova::Legend {

struct Entry {
  std::string title;
  std::string key;
};

// "Subject", "Status", "Author", "Layer", "Space".
const std::vector<Entry>& groups();
// "This Sheet" (sheet), "All Sheets" (document).
const std::vector<Entry>& scopes();
// The columns a user can switch on or off: swatch, count, length, area, volume, comments.
const std::vector<Entry>& columns();
// swatch, subject, count, length, area, volume.
const std::vector<std::string>& defaultColumns();

// The options of the last insert, kept in the standard settings under "legendOptions": "title",
// "groupBy", "scope" and "columns", each falling back to its default when missing or mistyped.
Json lastOptions(const SettingsStore& store);
// Stores them; a developer run stores nothing.
void setLastOptions(SettingsStore& store, const Json& options, bool devMode);

// One line about a legend markup: "This sheet · by Subject", "All sheets · by Status · not live",
// "Revision schedule · all sheets".
std::string summary(const Json& markup);

}  // namespace quova::Legend
