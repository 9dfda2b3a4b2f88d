#pragma once
// The menu bar as GTK shows it: the bar's data turned into a Gio::Menu whose items name application
// actions ("app.<command>", the item's parameter as a string target), one action per command, with the
// commands' keys as accelerators. Separators become section boundaries. Enabling, check marks and
// titles follow apply(), which runs whenever the state they read changes.
#include <gtkmm.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova {

class MainMenuBar {
 public:
  using Perform = std::function<void(const std::string& command, const std::optional<std::string>& parameter)>;

  MainMenuBar(CommandRegistry registry, std::vector<KeyedTool> tools,
              const std::map<MenuSeam, MenuSeamFill>& seams = {});
  // Takes its actions off the application again.
  ~MainMenuBar();
  MainMenuBar(const MainMenuBar&) = delete;
  MainMenuBar& operator=(const MainMenuBar&) = delete;

  const MenuNode& tree() const { return tree_; }
  const CommandRegistry& registry() const { return registry_; }
  Glib::RefPtr<Gio::Menu> model() const { return bar_; }

  // Adds one action per command to the application, sets the accelerators and installs the bar. A
  // command without an action stays disabled.
  void install(Gtk::Application& app, Perform perform);
  // The installed bar shows only its menus' titles until fillMenus(), so that a window's first frame
  // builds none of their items (building every item takes longer than the rest of the window). The
  // actions and their keys work meanwhile.
  void deferContents(Gtk::Application& app);
  // From now on each menu whose contents were deferred gets its items as it opens (as its popover is
  // shown, before it is drawn); later calls do nothing.
  void fillMenus();
  // Some menu has not had its items yet.
  bool contentsDeferred() const { return !deferredMenus_.empty(); }

 private:
  // Each menu shown in the bar while its contents wait, with those contents.
  std::vector<std::pair<Glib::RefPtr<Gio::Menu>, Glib::RefPtr<Gio::Menu>>> deferredMenus_;
  // Gives the menu that `popover` opens its items, when they wait.
  void fillOpened(GtkWidget* popover);

 public:

  // Validation: every action's enabled state and check mark, the titles that change, and the Layers
  // menu from the focused document's layer records (none without a document).
  void apply(const MenuState& state, const Json* layers);

  Glib::RefPtr<Gio::SimpleAction> action(std::string_view command) const;
  bool enabled(std::string_view command) const;
  std::optional<bool> checked(std::string_view command) const;
  void setChecked(std::string_view command, bool on);
  // Commands whose items are a set of choices (the item whose value is the action's state is marked).
  void setChoice(std::string_view command, const std::string& value);
  std::optional<std::string> choice(std::string_view command) const;
  // The title the bar shows now for the item of this command (and parameter).
  std::optional<std::string> title(std::string_view command, const std::optional<std::string>& parameter = {}) const;
  // The Layers menu as shown: a title per item ("----" for a boundary between groups), with " (on)"
  // after a checked layer and " (disabled)" after a header.
  std::vector<std::string> layersListing() const;
  // The layer id behind the n-th layer item's action.
  std::optional<std::string> layerId(size_t index) const;

  // Gives the item of this command (and parameter) another key, or none: the bar's tree and the command
  // table take it, and so does the application's accelerator unless the key is only shown (tool keys,
  // which the drawing takes). The item keeps the key through later rebuilds of its menu.
  void setKey(std::string_view command, const std::optional<std::string>& parameter, std::optional<MenuKey> key);

  // A menu filled while the application runs ("status", "chest"): its items, put in when they differ from
  // what it shows. An item runs its command with its parameter; a "chestRun" item runs `onChest` with its
  // parameter.
  void fill(std::string_view role, const std::vector<MenuNode>& items);
  std::function<void(const std::string& parameter)> onChest;
  // The items of a filled menu as shown, one line each (as menuListing writes them).
  std::string filled(std::string_view role) const;

  // Why an item of this title is disabled while its command cannot act (its tooltip); none for others.
  std::optional<std::string> reason(const std::string& title) const;
  void setReason(const std::string& title, const std::string& reason);
  // The tooltip a command's validation gave the item of this title, shown whether or not it can act.
  std::optional<std::string> tip(const std::string& title) const;
  // Gives the items of the menu bar that `window` shows their tooltips: the tip its command's validation
  // gave it, else the reason of an item that cannot act. GTK's menus take no tooltips from the model, so
  // they go on the items' widgets.
  void explain(Gtk::Widget& window) const;

  // A submenu that nothing fills yet: the bar shows it as a disabled item.
  static bool disabledUntilFilled(const MenuNode& submenu);

  // The detailed action name of an item: "app.saveDocument", "app.chooseTool('rectangle')".
  static std::string detailedAction(std::string_view command, const std::optional<std::string>& parameter);

 private:
  struct Placed {
    Glib::RefPtr<Gio::Menu> section;
    int index = 0;
    MenuNode node;
  };
  Glib::RefPtr<Gio::Menu> makeMenu(const MenuNode& menu);
  Glib::RefPtr<Gio::MenuItem> makeItem(const MenuNode& node) const;
  void append(const Glib::RefPtr<Gio::Menu>& menu, const std::vector<MenuNode>& items) const;
  void collectReasons(const MenuNode& node);
  void fillLayers(const Json* layers);
  void addAction(const std::string& command, bool withParameter, std::optional<bool> state);

  CommandRegistry registry_;
  std::vector<KeyedTool> tools_;
  MenuNode tree_;
  Glib::RefPtr<Gio::Menu> bar_;
  Glib::RefPtr<Gio::Menu> layers_;
  // The menus filled while the application runs, and what each shows.
  std::map<std::string, Glib::RefPtr<Gio::Menu>, std::less<>> roles_;
  std::map<std::string, std::string, std::less<>> filled_;
  std::map<std::string, std::string> reasons_;
  std::map<std::string, std::string> tips_;
  std::vector<Placed> items_;
  std::map<std::string, Glib::RefPtr<Gio::SimpleAction>, std::less<>> actions_;
  Gtk::Application* app_ = nullptr;
  Perform perform_;
  // The Layers menu as last filled, and one checkable action per layer item.
  std::optional<Json> shownLayers_;
  bool layersFilled_ = false;
  std::vector<Glib::RefPtr<Gio::SimpleAction>> layerActions_;
  Glib::RefPtr<Gio::SimpleAction> chestAction_;
  std::vector<std::optional<std::string>> layerIds_;
  std::vector<std::string> layersListing_;
};

}  // namespace quova
