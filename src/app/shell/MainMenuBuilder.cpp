/*
 * Builds the menu bar from a tree of menu nodes and keeps its items in step with the application.
 * The constructor turns the tree into Gio menus, and install() then adds one action for each
 * command and binds the keys. deferContents() can swap the bar for one with empty menus, which
 * fillMenus() has filled as they open. From then on state flows one way: activating an item only
 * reports to the perform callback, and apply(), setChecked() and setChoice() write the resulting
 * enabled state, check marks and titles back.
 */
#include "app/shell/MainMenuBuilder.hpp"

#include <algorithm>

#include "app/layout/MenuItemTips.hpp"
#include "core/shell/Commands.hpp"
#include "core/shell/RecentMenu.hpp"
#include "core/shell/SnapMenu.hpp"
#include "platform/glib/GLibPtr.hpp"

namespace quova {

namespace {

// GTK matches "<Control><Shift>1" against the symbol of the key alone, while Shift with that key sends the
// symbol Shift makes of it ("exclam" on most layouts): a shifted key that is not a letter is bound both ways.
std::vector<Glib::ustring> menuAccelerators(const MenuKey& key) {
  // The plain form comes first and is returned in every case, so the lookups below can only add a
  // second binding. For Control+Shift+1 the list becomes "1" and, on a layout where Shift makes it
  // so, "exclam", both with Control and Shift.
  std::vector<Glib::ustring> out{accelerator(key)};
  const guint keyval = gdk_keyval_from_name(key.key.c_str());
  GdkDisplay* display = gdk_display_get_default();
  GdkKeymapKey* keys = nullptr;
  int count = 0;
  if (!(key.modifiers & KeyModifier::Shift) || !display || keyval == GDK_KEY_VoidSymbol ||
      !gdk_display_map_keyval(display, keyval, &keys, &count))
    return out;
  // Only the first keymap entry at level 0, where the key gives this symbol without Shift, is
  // tried. The break ends the loop even when that entry yields no second form.
  for (int i = 0; i < count; ++i) {
    if (keys[i].level != 0) continue;
    guint shifted = 0;
    // Letters drop out here: Shift with "a" gives "A", whose lower case is the key itself, and one
    // binding is enough for it.
    if (gdk_display_translate_key(display, keys[i].keycode, GDK_SHIFT_MASK, keys[i].group, &shifted, nullptr, nullptr,
                                  nullptr) &&
        shifted != keyval && gdk_keyval_to_lower(shifted) != keyval && gdk_keyval_name(shifted)) {
      MenuKey alternative = key;
      alternative.key = gdk_keyval_name(shifted);
      out.push_back(accelerator(alternative));
    }
    break;
  }
  // GDK hands over the array of keymap entries, so it is freed here. The early return above is
  // reached without one, as the lookup either did not run or found nothing.
  g_free(keys);
  return out;
}

// Commands whose items are choices of one value are actions with a text state.
bool choices(const CommandRegistry& registry, std::string_view command) {
  const Command* c = registry.findAny(command);
  return c && c->choice;
}

// Gathers, for each command in the tree, whether an item of it carries a parameter and which check
// state its items show. A command may stand in several places: one item with a parameter is enough
// to set the flag, and an item without a check state leaves one found earlier in place.
void collect(const MenuNode& node, std::map<std::string, std::pair<bool, std::optional<bool>>>& out) {
  for (const auto& c : node.children) {
    if (c.kind == MenuNode::Kind::Item && !c.command.empty()) {
      auto& entry = out[c.command];
      entry.first = entry.first || c.parameter.has_value();
      if (c.checked) entry.second = c.checked;
    }
    collect(c, out);
  }
}

// The menus whose items come while the application runs; any other submenu without items is shown as a
// disabled item until a feature fills it.
bool filledLater(std::string_view role) {
  // A role listed here gets its menu kept in roles_, where fill() finds it. A role left out is
  // unknown to fill(), and its submenu, when empty, becomes a disabled line.
  return role == "layers" || role == "status" || role == "chest" || role == "previousReports" ||
         role == "stamps" || role == "signatures" || role == "profiles" || role == "recent" ||
         role == RecentMenu::windowsRole;
}

constexpr const char* disabledAction = "app.disabled-line";

// Why an empty submenu's item is disabled.
std::optional<std::string> emptyReason(std::string_view role) {
  if (role == "snapFree") return std::string(SnapMenu::freeTip);
  return std::nullopt;
}

// g_action_get_state returns a reference of its own, which the pointer type releases, or null for
// an action without state.
bool isBool(Gio::SimpleAction& action) {
  GVariantPtr state(g_action_get_state(G_ACTION(action.gobj())));
  return state && g_variant_is_of_type(state.get(), G_VARIANT_TYPE_BOOLEAN);
}

}  // namespace

// Only submenus at the top of the tree become menus of the bar. Nothing touches the application
// yet: the items name their actions, which exist once install() has run. makeMenu() also records
// the items that apply() retitles later and the menus that fill() refills.
MainMenuBar::MainMenuBar(CommandRegistry registry, std::vector<KeyedTool> tools,
                         const std::map<MenuSeam, MenuSeamFill>& seams)
    : registry_(std::move(registry)), tools_(std::move(tools)) {
  tree_ = buildMainMenu(registry_, tools_, seams);
  collectReasons(tree_);
  bar_ = Gio::Menu::create();
  for (const auto& menu : tree_.children)
    if (menu.kind == MenuNode::Kind::Submenu) bar_->append_submenu(menu.title, makeMenu(menu));
}

namespace {
// The hook that fills each menu of a bar as it opens, by bar.
std::map<const MainMenuBar*, gulong>& menuOpenHooks() {
  // Allocated once and never freed, so a bar destroyed while the process is exiting still finds
  // the map.
  static auto* hooks = new std::map<const MainMenuBar*, gulong>;
  return *hooks;
}

// A widget's signals are known once its class exists: a run that has made no widget yet (a developer
// run that only exports) makes it here.
guint menuShowSignal() {
  static const gpointer widgetClass = g_type_class_ref(GTK_TYPE_WIDGET);
  (void)widgetClass;
  return g_signal_lookup("show", GTK_TYPE_WIDGET);
}

// The menu's own items (its sections, mostly) are copied with their links: the same sections, shown
// with the separators between them.
void menuBarCopyItems(const Glib::RefPtr<Gio::Menu>& shown, const Glib::RefPtr<Gio::Menu>& contents) {
  // Only the top level is copied. The sections and submenus are shared, so a title changed by
  // apply() inside a section shows in the opened menu too, while an item added directly to the
  // contents after the copy would not.
  for (int i = 0; i < contents->get_n_items(); ++i)
    shown->append_item(Glib::wrap(g_menu_item_new_from_model(G_MENU_MODEL(contents->gobj()), i)));
}
}  // namespace

MainMenuBar::~MainMenuBar() {
  // The hook holds a bare pointer to this bar and would be called for the next widget shown. It is
  // absent when fillMenus() never installed it or when it ended by itself after the last menu was
  // filled.
  if (auto hook = menuOpenHooks().find(this); hook != menuOpenHooks().end()) {
    g_signal_remove_emission_hook(menuShowSignal(), hook->second);
    menuOpenHooks().erase(hook);
  }
  // Without install() no application was taken and there is nothing to withdraw. Otherwise the
  // application must still exist here, and the actions have to leave it because their handlers
  // point to this bar.
  if (!app_) return;
  for (const auto& [command, action] : actions_) app_->remove_action(command);
  for (size_t n = 0; n < layerActions_.size(); ++n) app_->remove_action("layer-" + std::to_string(n));
  if (chestAction_) app_->remove_action("chestRun");
}

// Gives the name under which GTK binds a key to a command with its value: the command "zoom" with
// the parameter "fit" becomes "app.zoom::fit", and without a parameter it stays "app.zoom". A
// value that is not a plain name is printed in quotes within parentheses.
std::string MainMenuBar::detailedAction(std::string_view command, const std::optional<std::string>& parameter) {
  std::string name = "app." + std::string(command);
  if (!parameter) return name;
  GVariantPtr target(g_variant_ref_sink(g_variant_new_string(parameter->c_str())));
  return GCharPtr(g_action_print_detailed_name(name.c_str(), target.get())).get();
}

Glib::RefPtr<Gio::MenuItem> MainMenuBar::makeItem(const MenuNode& node) const {
  GMenuItem* item = g_menu_item_new(node.title.c_str(), nullptr);
  if (node.kind == MenuNode::Kind::Item && !node.command.empty()) {
    std::string name = "app." + node.command;
    // The new variant is floating and the menu item takes it over, so it needs no release here.
    GVariant* target = node.parameter ? g_variant_new_string(node.parameter->c_str()) : nullptr;
    g_menu_item_set_action_and_target_value(item, name.c_str(), target);
  }
  // A line that does nothing names an action the application never has: GTK shows it disabled.
  else g_menu_item_set_action_and_target_value(item, disabledAction, nullptr);
  return Glib::wrap(item);
}

bool MainMenuBar::disabledUntilFilled(const MenuNode& submenu) {
  return submenu.kind == MenuNode::Kind::Submenu && submenu.children.empty() && !filledLater(submenu.role);
}

// Reasons are kept by the title an item shows, because the tooltips are looked up by title. Where
// two items share a title, emplace keeps the reason met first.
void MainMenuBar::collectReasons(const MenuNode& node) {
  for (const auto& c : node.children) {
    if (c.kind == MenuNode::Kind::Item && !c.command.empty())
      if (auto why = registry_.unavailableReason(c.command)) reasons_.emplace(c.title, *why);
    if (disabledUntilFilled(c))
      if (auto why = emptyReason(c.role)) reasons_.emplace(c.title, *why);
    collectReasons(c);
  }
}

// Turns a node's children into sections, since a Gio menu has no separators of its own: GTK draws
// a line between neighbouring sections. It calls itself for submenus.
Glib::RefPtr<Gio::Menu> MainMenuBar::makeMenu(const MenuNode& menu) {
  auto out = Gio::Menu::create();
  if (menu.role == "layers") layers_ = out;
  if (filledLater(menu.role)) roles_[menu.role] = out;
  auto section = Gio::Menu::create();
  // An empty section is not added, so a separator at the start or end, or two in a row, leaves no
  // stray line: item, separator, separator, item gives two sections.
  auto flush = [&] {
    if (section->get_n_items() > 0) out->append_section(section);
    section = Gio::Menu::create();
  };
  for (const auto& child : menu.children) {
    switch (child.kind) {
      case MenuNode::Kind::Separator:
        flush();
        break;
      case MenuNode::Kind::Submenu:
        // A filled part of a menu without a title of its own: a section of it (the Window menu's windows).
        if (child.title.empty() && filledLater(child.role)) {
          flush();
          out->append_section(makeMenu(child));
          break;
        }
        if (disabledUntilFilled(child)) {
          section->append_item(makeItem(MenuNode::header(child.title)));
          break;
        }
        section->append_submenu(child.title, makeMenu(child));
        break;
      case MenuNode::Kind::Header:
      case MenuNode::Kind::Item:
        // The place is taken before the item is appended, so the count so far is its index: the
        // first item of a section gets 0. Submenus count as places too. apply() and title() rely
        // on these indexes, so nothing may be inserted into or removed from a section without
        // keeping its positions.
        items_.push_back({section, section->get_n_items(), child});
        section->append_item(makeItem(child));
        break;
    }
  }
  flush();
  return out;
}

// The first call for a command decides the kind of its action. A command of choices gets a text
// state, whatever the other arguments say; then a check state counts, then a parameter. The text
// state starts empty, so no item with a value is marked until setChoice() runs.
void MainMenuBar::addAction(const std::string& command, bool withParameter, std::optional<bool> state) {
  if (actions_.count(command)) return;
  Glib::RefPtr<Gio::SimpleAction> action;
  if (choices(registry_, command))
    action = Gio::SimpleAction::create_radio_string(command, "");
  else if (state)
    action = Gio::SimpleAction::create_bool(command, *state);
  else if (withParameter)
    action = Gio::SimpleAction::create(command, Glib::VARIANT_TYPE_STRING);
  else
    action = Gio::SimpleAction::create(command);
  // With a handler connected, GLib no longer changes the state by itself on activation. A check
  // mark therefore moves only when setChecked() or setChoice() is called after the command has
  // run.
  action->signal_activate().connect([this, command](const Glib::VariantBase& value) {
    std::optional<std::string> parameter;
    if (value && value.is_of_type(Glib::VARIANT_TYPE_STRING))
      parameter = Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(value).get();
    if (perform_) perform_(command, parameter);
  });
  actions_.emplace(command, action);
  if (app_) app_->add_action(action);
}

void MainMenuBar::install(Gtk::Application& app, Perform perform) {
  // Set before the actions are made, because addAction() adds them to the application only when it
  // is known. The bar keeps only the address, so the application must outlive it.
  app_ = &app;
  perform_ = std::move(perform);
  std::map<std::string, std::pair<bool, std::optional<bool>>> shapes;
  collect(tree_, shapes);
  for (const auto& c : registry_.all()) {
    // This also makes an entry for a command that has no item in the tree, so that its key, or an
    // item put in by fill(), finds an action.
    auto& entry = shapes[c.id];
    // The items of the menus filled later (layers, stamps, statuses) carry their value.
    entry.first = entry.first || c.parameter.has_value() || !c.listed;
  }
  for (auto& [command, shape] : shapes) {
    std::optional<bool> state = shape.second;
    // Commands whose items carry a check mark are actions with a Boolean state.
    const Command* c = registry_.findAny(command);
    // Starts unchecked where no item in the tree gives a state. Without a Boolean state from the
    // start the action could never show a mark, as setChecked() skips actions of another kind.
    if (!state && c && c->checkable) state = false;
    addAction(command, shape.first && !state, state);
  }
  for (const auto& c : registry_.all()) {
    if (!c.key || c.keyIsShownOnly) continue;
    // The keys are bound to the actions and not to the menu items, so they work while the menus'
    // contents are still deferred.
    app.set_accels_for_action(detailedAction(c.id, c.parameter), menuAccelerators(*c.key));
  }
  auto chest = Gio::SimpleAction::create("chestRun", Glib::VARIANT_TYPE_STRING);
  chest->signal_activate().connect([this](const Glib::VariantBase& value) {
    if (onChest && value && value.is_of_type(Glib::VARIANT_TYPE_STRING))
      onChest(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(value).get());
  });
  // Not a command of the table: its items are enabled or not as the chest's own menu says.
  chestAction_ = chest;
  app.add_action(chest);
  app.set_menubar(bar_);
}

// Replaces the bar by one with the same titles over empty menus, and keeps each empty menu paired
// with its contents. While some menus still wait, another call does nothing.
void MainMenuBar::deferContents(Gtk::Application& app) {
  if (!deferredMenus_.empty()) return;
  auto titles = Gio::Menu::create();
  for (int i = 0; i < bar_->get_n_items(); ++i) {
    auto contents = std::dynamic_pointer_cast<Gio::Menu>(bar_->get_item_link(i, Gio::MenuModel::Link::SUBMENU));
    auto label = bar_->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING);
    // Either the whole bar is deferred or none of it: bar_ is replaced only after the loop, so
    // giving up here leaves the full menus in use.
    if (!contents || !label) {
      deferredMenus_.clear();
      return;
    }
    auto shown = Gio::Menu::create();
    titles->append_submenu(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(label).get(), shown);
    deferredMenus_.emplace_back(shown, contents);
  }
  bar_ = titles;
  app.set_menubar(bar_);
}

void MainMenuBar::fillMenus() {
  // A popover menu makes the widgets of all its items, its submenus' included, as soon as its model has
  // them: a few megabytes for menus that may never be opened. Each menu gets its items as it opens
  // instead (its popover is shown before it is drawn, so it opens with them).
  if (deferredMenus_.empty() || menuOpenHooks().contains(this)) return;
  // The hook runs for each widget of the process that is shown, so it first checks that the widget
  // is a popover menu. Returning TRUE keeps it; once no menu waits, it returns FALSE, which makes
  // GLib remove it, and takes itself out of the map so that the destructor does not remove it a
  // second time.
  menuOpenHooks()[this] = g_signal_add_emission_hook(
      menuShowSignal(), 0,
      [](GSignalInvocationHint*, guint count, const GValue* values, gpointer self) -> gboolean {
        auto* bar = static_cast<MainMenuBar*>(self);
        if (count > 0 && G_VALUE_HOLDS_OBJECT(&values[0]))
          if (auto* shown = g_value_get_object(&values[0]); shown && GTK_IS_POPOVER_MENU(shown))
            bar->fillOpened(GTK_WIDGET(shown));
        if (!bar->deferredMenus_.empty()) return TRUE;
        menuOpenHooks().erase(bar);
        return FALSE;
      },
      this, nullptr);
  // A menu opened already (while it waited) gets its items now.
  for (auto* window : Gtk::Window::list_toplevels())
    for (auto* bar = window->get_first_child(); bar; bar = bar->get_next_sibling()) {
      // Follows the way GTK nests these widgets: the menu bar is a child of the window, its items
      // are children of the bar, and each item holds its popover.
      if (!GTK_IS_POPOVER_MENU_BAR(bar->gobj())) continue;
      for (auto* barItem = bar->get_first_child(); barItem; barItem = barItem->get_next_sibling())
        for (auto* popover = barItem->get_first_child(); popover; popover = popover->get_next_sibling())
          if (GTK_IS_POPOVER_MENU(popover->gobj()) && popover->get_visible()) fillOpened(popover->gobj());
    }
}

// Finds the waiting menu by the identity of its model. A popover of a submenu, a context menu or a
// menu filled before matches none and is left alone.
void MainMenuBar::fillOpened(GtkWidget* popover) {
  GMenuModel* opened = gtk_popover_menu_get_menu_model(GTK_POPOVER_MENU(popover));
  auto it = std::find_if(deferredMenus_.begin(), deferredMenus_.end(),
                         [&](const auto& menu) { return G_MENU_MODEL(menu.first->gobj()) == opened; });
  if (it == deferredMenus_.end()) return;
  // The pair is copied, as erasing the entry would destroy the references with it. The entry goes
  // before the items are added, so a popover shown meanwhile cannot fill the same menu twice.
  const auto [shown, contents] = *it;
  deferredMenus_.erase(it);
  menuBarCopyItems(shown, contents);
  // The new items' widgets take their tooltips.
  if (auto* root = gtk_widget_get_root(popover)) explain(*Glib::wrap(GTK_WIDGET(root)));
}

namespace {
// Searches depth first and returns the first item whose command and parameter both match; an item
// with a parameter is not found by asking without one.
MenuNode* menuItemFor(MenuNode& node, std::string_view command, const std::optional<std::string>& parameter) {
  for (auto& c : node.children) {
    if (c.kind == MenuNode::Kind::Item && c.command == command && c.parameter == parameter) return &c;
    if (MenuNode* found = menuItemFor(c, command, parameter)) return found;
  }
  return nullptr;
}
}  // namespace

void MainMenuBar::setKey(std::string_view command, const std::optional<std::string>& parameter,
                         std::optional<MenuKey> key) {
  // The tree and the registry take the key even when nothing is bound below. Before install() that
  // is enough, since install() binds what the registry holds.
  if (MenuNode* node = menuItemFor(tree_, command, parameter)) node->key = key;
  registry_.setKey(command, parameter, key);
  const Command* entry = registry_.find(command, parameter);
  if (!app_ || (entry && entry->keyIsShownOnly) || command == "chooseTool") return;
  // With no key the list stays empty, which removes the accelerators the action had.
  std::vector<Glib::ustring> accels;
  if (key) accels = menuAccelerators(*key);
  app_->set_accels_for_action(detailedAction(command, parameter), accels);
}

// Builds sections as makeMenu() does, but records nothing in items_: items added here keep their
// titles until the next fill(), and an empty submenu stays a submenu.
void MainMenuBar::append(const Glib::RefPtr<Gio::Menu>& menu, const std::vector<MenuNode>& items) const {
  auto section = Gio::Menu::create();
  auto flush = [&] {
    if (section->get_n_items() > 0) menu->append_section(section);
    section = Gio::Menu::create();
  };
  for (const auto& node : items) {
    if (node.kind == MenuNode::Kind::Separator) {
      flush();
    } else if (node.kind == MenuNode::Kind::Submenu) {
      auto sub = Gio::Menu::create();
      append(sub, node.children);
      section->append_submenu(node.title, sub);
    } else {
      section->append_item(makeItem(node));
    }
  }
  flush();
}

// Replaces the contents of a menu that is filled while the application runs; a role without such a
// menu is ignored. The text listing of the items decides whether anything changed, so a difference
// that the listing does not show causes no rebuild.
void MainMenuBar::fill(std::string_view role, const std::vector<MenuNode>& items) {
  auto menu = roles_.find(role);
  if (menu == roles_.end()) return;
  MenuNode holder = MenuNode::submenu("", items);
  std::string listing = menuListing(holder);
  auto shown = filled_.find(role);
  if (shown != filled_.end() && shown->second == listing) return;
  filled_[std::string(role)] = listing;
  // Emptied and refilled in place: the bar links to this very object, and a new menu would not be
  // seen.
  menu->second->remove_all();
  append(menu->second, items);
}

std::string MainMenuBar::filled(std::string_view role) const {
  auto it = filled_.find(role);
  return it == filled_.end() ? std::string() : it->second;
}

void MainMenuBar::setReason(const std::string& title, const std::string& reason) {
  // No reason (an empty one) leaves the item without a tooltip.
  if (reason.empty()) reasons_.erase(title);
  else reasons_[title] = reason;
}

std::optional<std::string> MainMenuBar::tip(const std::string& title) const {
  auto it = tips_.find(title);
  return it == tips_.end() ? std::nullopt : std::optional(it->second);
}

std::optional<std::string> MainMenuBar::reason(const std::string& title) const {
  auto it = reasons_.find(title);
  return it == reasons_.end() ? std::nullopt : std::optional(it->second);
}

void MainMenuBar::explain(Gtk::Widget& window) const {
  for (auto* child = window.get_first_child(); child; child = child->get_next_sibling())
    if (GTK_IS_POPOVER_MENU_BAR(child->gobj()))
      MenuItemTips::explain(*child, [this](const std::string& title) { return reason(title); },
                            [this](const std::string& title) { return tip(title); });
}

void MainMenuBar::apply(const MenuState& state, const Json* layers) {
  // The tips are the ones this validation gives, under the titles the items show after it: a rule that
  // gives no tip now takes its item's earlier one away.
  std::map<std::string, std::string> tips;
  for (auto& [command, action] : actions_) {
    // An action is enabled only when the state allows it and the registry has the command
    // available. State and title are written only when they differ, which spares GTK needless
    // updates of the widgets.
    Validation v = registry_.validate(command, state);
    bool on = v.enabled && registry_.available(command);
    if (action->get_enabled() != on) action->set_enabled(on);
    if (v.checked && isBool(*action)) setChecked(command, *v.checked);
    for (auto& placed : items_) {
      if (placed.node.command != command) continue;
      if (v.title && placed.node.title != *v.title) {
        placed.node.title = *v.title;
        // A Gio menu keeps its own copy of an item's attributes, so a new title needs a new item.
        // Removing and inserting at the same index leaves the recorded places of its neighbours
        // valid.
        placed.section->remove(placed.index);
        placed.section->insert_item(placed.index, makeItem(placed.node));
      }
      // Filed under the title just set: an item that turns from "Hide" into "Show" has its tip
      // under "Show".
      if (v.tip && !v.tip->empty()) tips[placed.node.title] = *v.tip;
    }
  }
  tips_ = std::move(tips);
  fillLayers(layers);
}

// Rebuilds the layers menu when the layers differ from those shown. Actions are numbered by
// position and reused: going from five layers to three leaves layer-3 and layer-4 without items,
// and a later fourth layer takes layer-3 again.
void MainMenuBar::fillLayers(const Json* layers) {
  std::optional<Json> wanted = layers ? std::optional<Json>(*layers) : std::nullopt;
  bool layerActionsOn = registry_.available(Commands::toggleLayer.id);
  // Done before the comparison, since the command's availability can change while the layers stay
  // the same.
  for (auto& a : layerActions_) a->set_enabled(layerActionsOn);
  // The flag tells a menu never filled from one filled without layers; in both cases shownLayers_
  // is empty, and the first call must still build the menu.
  if (layersFilled_ && wanted == shownLayers_) return;
  layersFilled_ = true;
  shownLayers_ = wanted;
  if (!layers_) return;
  layers_->remove_all();
  layerIds_.clear();
  layersListing_.clear();
  auto section = Gio::Menu::create();
  auto flush = [&] {
    if (section->get_n_items() > 0) layers_->append_section(section);
    section = Gio::Menu::create();
  };
  for (const auto& node : layersMenu(layers)) {
    if (node.kind == MenuNode::Kind::Separator) {
      flush();
      layersListing_.push_back("----");
      continue;
    }
    if (node.kind == MenuNode::Kind::Header) {
      section->append_item(makeItem(node));
      layersListing_.push_back(node.title + " (disabled)");
      continue;
    }
    size_t n = layerIds_.size();
    bool on = node.checked.value_or(true);
    if (n == layerActions_.size()) {
      auto action = Gio::SimpleAction::create_bool("layer-" + std::to_string(n), on);
      action->signal_activate().connect([this, n](const Glib::VariantBase&) {
        // The id is looked up when the item is activated, so the action serves whichever layer now
        // stands at its position. The bounds check covers actions left over from a longer list.
        if (n < layerIds_.size() && layerIds_[n] && perform_) perform_(Commands::toggleLayer.id, layerIds_[n]);
      });
      layerActions_.push_back(action);
      if (app_) app_->add_action(action);
    }
    // A reused action still has the state of the layer that stood here before, so it is set for
    // each item.
    layerActions_[n]->set_state(Glib::Variant<bool>::create(on));
    layerActions_[n]->set_enabled(layerActionsOn);
    layerIds_.push_back(node.parameter);
    GMenuItem* item = g_menu_item_new(node.title.c_str(), ("app.layer-" + std::to_string(n)).c_str());
    section->append_item(Glib::wrap(item));
    layersListing_.push_back(node.title + (on ? " (on)" : ""));
  }
  flush();
}

Glib::RefPtr<Gio::SimpleAction> MainMenuBar::action(std::string_view command) const {
  auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

bool MainMenuBar::enabled(std::string_view command) const {
  auto a = action(command);
  return a && a->get_enabled();
}

// None means that the command has no action or that its action has no check mark, which differs
// from unchecked.
std::optional<bool> MainMenuBar::checked(std::string_view command) const {
  auto a = action(command);
  if (!a || !isBool(*a)) return std::nullopt;
  bool on = false;
  a->get_state(on);
  return on;
}

void MainMenuBar::setChecked(std::string_view command, bool on) {
  auto a = action(command);
  if (!a || !isBool(*a)) return;
  if (checked(command) != on) a->set_state(Glib::Variant<bool>::create(on));
}

// Marks the item whose value equals the given text. A command that is not one of choices is left
// alone, because its action has no text state to write.
void MainMenuBar::setChoice(std::string_view command, const std::string& value) {
  auto a = action(command);
  if (!a || !choices(registry_, command) || choice(command) == value) return;
  a->set_state(Glib::Variant<Glib::ustring>::create(value));
}

std::optional<std::string> MainMenuBar::choice(std::string_view command) const {
  auto a = action(command);
  if (!a || !choices(registry_, command)) return std::nullopt;
  GVariantPtr state(g_action_get_state(G_ACTION(a->gobj())));
  std::optional<std::string> out;
  if (state && g_variant_is_of_type(state.get(), G_VARIANT_TYPE_STRING)) out = g_variant_get_string(state.get(), nullptr);
  return out;
}

std::optional<std::string> MainMenuBar::title(std::string_view command,
                                              const std::optional<std::string>& parameter) const {
  // Answers for the first item with this command and parameter that makeMenu() placed; items put
  // in by fill() or fillLayers() are not found here.
  for (const auto& placed : items_) {
    if (placed.node.command != command || placed.node.parameter != parameter) continue;
    // What the model holds, not what was asked for.
    auto value =
        placed.section->get_item_attribute(placed.index, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING);
    if (!value) return std::nullopt;
    return Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(value).get();
  }
  return std::nullopt;
}

std::vector<std::string> MainMenuBar::layersListing() const { return layersListing_; }

std::optional<std::string> MainMenuBar::layerId(size_t index) const {
  // None stands both for an index past the last layer and for a layer item that has no id.
  return index < layerIds_.size() ? layerIds_[index] : std::nullopt;
}

}  // namespace quova
