/*
 * Builds the Compare Sets command: validation joins the document's set-run state with
 * CompareSets::available, and performing it only forwards to the window.
 */
#include "core/compare/CompareSetsMenu.hpp"

#include "core/compare/CompareSets.hpp"
#include "core/shell/CommandTarget.hpp"

namespace quova::CompareSetsMenu {

const Command compareSets = [] {
  Command c{.id = "compareSets", .title = "Compare Sets\u2026"};
  c.validate = [](const MenuState& s) -> Validation {
    // A zero or negative setFiles is passed as 0, because a negative number cast to size_t would
    // turn into a huge count.
    return {s.doc && !s.doc->setRunShowing &&
            CompareSets::available(s.doc->isSet, s.doc->setFiles > 0 ? static_cast<std::size_t>(s.doc->setFiles) : 0,
                                   s.doc->hasFile, s.doc->pageCount)};
  };
  c.perform = [](CommandContext& context) {
    if (context.window) context.window->compareSets();
  };
  return c;
}();

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all{&compareSets};
  return all;
}

}  // namespace quova::CompareSetsMenu
