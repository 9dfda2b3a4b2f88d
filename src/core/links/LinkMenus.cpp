/*
 * Adds two link commands to the menu bar and keeps the visibility of links in step between the
 * saved setting and the open documents. The command that shows links flips the setting in the
 * standard store, sends the new value through the callback given to setEveryDocument, and passes
 * it to the application as the item's check mark. The command that adds a link works only on the
 * document of the window in its context.
 */
#include "core/links/LinkMenus.hpp"

#include <algorithm>

#include "core/commands/ContextActions.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/links/LinkEditing.hpp"

namespace quova::LinkMenus {

namespace {

// A static inside the function is built at the first call, whatever order the program's globals
// are set up in. It stays empty until setEveryDocument fills it.
std::function<void(const std::string&)>& everyDocument() {
  static std::function<void(const std::string&)> call;
  return call;
}

const Command showLinks{
    .id = "toggleShowLinks",
    .title = "Show Links",
    .validate =
        [](const MenuState& s) {
          return Validation{.enabled = s.doc && s.doc->hasFile,
                            .checked = FileSettingsStore::standard().boolean(LinkEditing::showLinksKey, false)};
        },
    .perform =
        [](CommandContext& c) {
          const bool on = toggleShowLinks(FileSettingsStore::standard());
          if (c.app) c.app->setChecked("toggleShowLinks", on);
        },
    .checkable = true};

const Command addLinkToMarkup{
    .id = "addLinkToMarkup",
    .title = "Add Link to Markup\u2026",
    .validate = [](const MenuState& s) { return Validation{s.doc && s.doc->hasFile && s.doc->ready && s.doc->selectedMarkups == 1}; },
    .perform =
        [](CommandContext& c) {
          if (c.window) ContextActions::addLinkToSelection(c.window->document());
        }};

void insertAfter(MenuNode& menu, std::string_view anchor, MenuNode item) {
  auto& list = menu.children;
  auto it = std::find_if(list.begin(), list.end(), [&](const MenuNode& n) { return n.title == anchor; });
  // A missing anchor must be tested before std::next, since stepping past end() is undefined.
  list.insert(it == list.end() ? list.end() : std::next(it), std::move(item));
}

}  // namespace

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all = {&showLinks, &addLinkToMarkup};
  return all;
}

void addMenus(MenuNode& bar) {
  if (MenuNode* view = bar.findSubmenu("View")) {
    MenuNode item = MenuNode::item(showLinks.title, showLinks.id);
    item.checked = FileSettingsStore::standard().boolean(LinkEditing::showLinksKey, false);
    insertAfter(*view, "Show Markups", std::move(item));
  }
  if (MenuNode* markups = bar.findSubmenu("Markups"))
    insertAfter(*markups, "Cut Out from Area", MenuNode::item(addLinkToMarkup.title, addLinkToMarkup.id));
}

void setEveryDocument(std::function<void(const std::string& js)> call) { everyDocument() = std::move(call); }

bool toggleShowLinks(SettingsStore& settings) {
  const bool on = !settings.boolean(LinkEditing::showLinksKey, false);
  settings.set(LinkEditing::showLinksKey, on);
  // The setting is already stored here, so the flip counts even without a callback; calling an
  // empty std::function would throw.
  if (everyDocument()) everyDocument()(std::string("window.quova.links.setVisible(") + (on ? "true" : "false") + ")");
  return on;
}

}  // namespace quova::LinkMenus
