#pragma once
// The Insert Legend sheet as data: what its controls show for stored options or a firm template, the
// firm's templates and whether they lock the sheet, and the options record that Insert sends. No display.
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::LegendInsert {

// What the controls show: the title, the selected group and scope (indexes into Legend::groups() and
// Legend::scopes()) and one check box per entry of Legend::columns().
struct Controls {
  std::string title;
  std::size_t group = 0;
  std::size_t scope = 0;
  std::vector<bool> columns;
  bool operator==(const Controls&) const = default;
};
// The controls for an options record or a template; missing or mistyped keys take their defaults, a
// group or scope that matches nothing the first entry.
Controls load(const Json& options);

// The options record of an insert: "title" (as typed; "Legend" when only blanks), "groupBy", "scope",
// and "columns": "subject" and the checked keys, those of the default columns first in their order,
// then the others in check-box order.
Json record(const Controls& controls);

// The firm's legend templates of the installed standard (the "templates" of its "legends" item, records
// only) and whether they lock the sheet: the standard locks its "legends" item and there is at least
// one template.
struct Templates {
  std::vector<Json> list;
  bool locked = false;
};
Templates templates(const std::optional<Json>& standard, bool legendsLocked);
// The Template pop-up's titles: "Custom" first unless locked, then each template's "name" ("Template").
std::vector<std::string> templateTitles(const Templates& t);
// The template a pick of the pop-up loads, or none ("Custom").
const Json* picked(const Templates& t, std::size_t index);

}  // namespace quova::LegendInsert
