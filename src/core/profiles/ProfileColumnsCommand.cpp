/*
 * Defines the menu command and holds the two callbacks it depends on, which setHandlers stores in
 * one shared object. The command's lambdas look that object up at each call, so the command can be
 * built before the callbacks arrive; until then it validates with `stored` false and performs
 * nothing.
 */
#include "core/profiles/ProfileColumnsCommand.hpp"

#include <string>

#include "core/profiles/ProfileMenu.hpp"

namespace quova::ProfileColumnsCommand {

namespace {
struct ProfileColumnsHandlers {
  std::function<bool()> hasColumns;
  std::function<void()> perform;
};
// A local static is built on the first call, so initializers in other sources can call in at any
// time.
ProfileColumnsHandlers& profileColumnsHandlers() {
  static ProfileColumnsHandlers handlers;
  return handlers;
}
}  // namespace

const Command addProfileColumns = [] {
  Command c{.id = "addProfileColumns", .title = std::string(ProfileMenu::addColumnsTitle)};
  c.validate = [](const MenuState& s) {
    auto& h = profileColumnsHandlers();
    bool stored = h.hasColumns && h.hasColumns();
    return Validation{s.doc && s.doc->ready && ProfileMenu::addColumnsEnabled(stored, s.doc->hasFile)};
  };
  c.perform = [](CommandContext&) {
    if (profileColumnsHandlers().perform) profileColumnsHandlers().perform();
  };
  return c;
}();

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all{&addProfileColumns};
  return all;
}

void setHandlers(std::function<bool()> hasColumns, std::function<void()> perform) {
  profileColumnsHandlers() = {std::move(hasColumns), std::move(perform)};
}

}  // namespace quova::ProfileColumnsCommand
