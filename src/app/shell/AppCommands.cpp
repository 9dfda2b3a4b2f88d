/*
 * Carries out the application-wide commands, from menus or wherever else a command is named by its
 * id. perform() finds the command and run() calls it with a context made of this object, the
 * focused document's window commands and a parameter. Most methods hand the work to the
 * application object or a panel; those that change a shared setting also bring the open documents
 * or the menu ticks in line with it.
 */
#include "app/shell/AppCommands.hpp"

#include "app/palette/CommandPalette.hpp"
#include "app/keyboard/KeyboardNavigation.hpp"

#include "app/help/HelpWindow.hpp"

#include <webkit/webkit.h>

#include "app/commands/WindowCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/forms/DocForms.hpp"
#include "app/sync/DocPresence.hpp"
#include "app/sync/DocSync.hpp"
#include "app/layout/LayoutMenu.hpp"
#include "app/settings/AboutPanel.hpp"
#include "app/settings/SettingsWindow.hpp"
#include "app/settings/Updater.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/Tabs.hpp"
#include "app/support/BugReportSheet.hpp"
#include "app/commands/DocCommands.hpp"
#include "core/commands/EditOps.hpp"
#include "core/foundation/Settings.hpp"
#include "core/shell/MenuActions.hpp"
#include "platform/sync/SyncStore.hpp"
#include "app/welcome/Welcome.hpp"

namespace quova {

void AppCommands::perform(const CommandRegistry& registry, std::string_view id,
                          const std::optional<std::string>& parameter) {
  // An entry for exactly this parameter comes first, then any entry with the id. In the second
  // case run() still passes the caller's parameter on, so one entry can serve many values.
  const Command* command = registry.find(id, parameter);
  if (!command) command = registry.findAny(id);
  if (command) run(*command, parameter);
}

void AppCommands::run(const Command& command, const std::optional<std::string>& parameter) {
  if (!command.perform) return;
  auto doc = app_.focusedDoc();
  std::optional<WindowCommands> window;
  if (doc) window.emplace(*doc);
  // The context points at the local `window`, so a command must not keep it after `perform`
  // returns. With no document focused that pointer is null. The caller's parameter wins over the
  // command's own.
  CommandContext context{this, window ? &*window : nullptr, parameter ? parameter : command.parameter};
  command.perform(context);
}

void AppCommands::quit() { app_.requestQuit(); }

void AppCommands::newWindow() {
  app_.newDoc();
  app_.openDocument();
}

void AppCommands::openDocument() { app_.openDocument(); }
void AppCommands::openFolder() { app_.openFolder(); }

void AppCommands::bringAllToFront() {
  for (const auto& d : app_.docs()) d->window().present();
  if (auto doc = app_.focusedDoc()) doc->present();
}

// Cut, copy and paste of whatever has the focus: a text field, the web view, or another widget that
// offers the standard clipboard actions.
void AppCommands::clipboard(ClipboardEdit edit) {
  auto gtkApp = app_.application();
  Gtk::Window* window = gtkApp ? gtkApp->get_active_window() : nullptr;
  if (!window) return;
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(window->gobj()));
  if (!focus) return;
  for (const auto& doc : app_.docs()) {
    GtkWidget* web = GTK_WIDGET(doc->web());
    // The web view counts only in the active window and only when the focus is on it or inside it.
    // A text field elsewhere in the same window falls through to the widget action below.
    if (&doc->window() != window || !web || (focus != web && !gtk_widget_is_ancestor(focus, web))) continue;
    const char* editing = edit == ClipboardEdit::cut    ? WEBKIT_EDITING_COMMAND_CUT
                          : edit == ClipboardEdit::copy ? WEBKIT_EDITING_COMMAND_COPY
                                                        : WEBKIT_EDITING_COMMAND_PASTE;
    webkit_web_view_execute_editing_command(doc->web(), editing);
    return;
  }
  const char* action = edit == ClipboardEdit::cut    ? "clipboard.cut"
                       : edit == ClipboardEdit::copy ? "clipboard.copy"
                                                     : "clipboard.paste";
  // GTK looks for the action from the focused widget upwards; if nothing there offers it, nothing
  // happens.
  gtk_widget_activate_action(focus, action, nullptr);
}

bool AppCommands::markupsShown() const { return app_.markupsShown(); }
// Every window whose engine is ready is told now (Doc::call tells both panes of a split view); the others
// when their engine reports it is ready (MenuRefresh).
void AppCommands::setMarkupsShown(bool on) {
  app_.setMarkupsShown(on);
  for (const auto& doc : app_.docs())
    if (doc->isReady()) doc->call(MenuActions::markupsVisibleCall(on));
}

void AppCommands::show(AppPanel panel) {
  auto gtkApp = app_.application();
  Gtk::Window* parent = gtkApp ? gtkApp->get_active_window() : nullptr;
  switch (panel) {
    case AppPanel::settings:
      // The settings window gets a function, not a list, so it can ask for the documents open at
      // that moment.
      SettingsWindow::show([&app = app_] { return app.docs(); }, parent);
      break;
    case AppPanel::about:
      AboutPanel::show(parent);
      break;
    case AppPanel::updateCheck:
      Updater::shared().checkForUpdates(parent);
      break;
    case AppPanel::help:
      HelpWindow::showGuide(app_.defaults());
      break;
    case AppPanel::onlineDocs:
      HelpWindow::openOnline();
      break;
    case AppPanel::reportBug:
      BugReportSheet::show(app_.focusedDoc(), std::nullopt);
      break;
    case AppPanel::welcome:
      Welcome::show(app_);
      break;
  }
}

void AppCommands::chooseLayout(LayoutChoice choice, const std::string& value) { LayoutMenu::perform(app_, choice, value); }

void AppCommands::toggleToolPalette() { app_.toggleToolPalette(); }
void AppCommands::toggleCommandPalette() {
  // With no document to show the palette on, a beep tells the user that the key was received.
  if (auto doc = app_.focusedDoc()) CommandPalette::toggle(*doc);
  else if (auto display = Gdk::Display::get_default()) display->beep();
}

void AppCommands::toggleKeyboardShortcuts() { KeyboardNavigation::toggleShortcutsCard(app_); }

void AppCommands::setChecked(std::string_view command, bool on) {
  // There may be no menu bar, in which case there is no tick to set.
  if (auto* bar = app_.menus().bar()) bar->setChecked(command, on);
}

// Changes the style in two places: in each open document, merged with that document's own style
// for the tool, and in the saved defaults. The documents may differ from each other and from the
// defaults, so each is merged from its own old value.
void AppCommands::setToolDefault(const std::string& tool, const Json& style) {
  for (const auto& doc : app_.docs()) {
    auto& styles = doc->commands().styles();
    Json all = styles.toolStyles();
    const Json* old = json::object(all, tool);
    // `old` points into `all`; the merged style is complete before the entry is assigned. The
    // other tools' styles are kept, since `all` holds them too.
    all[tool] = EditOps::mergedStyle(old ? *old : Json::object(), style);
    styles.setToolStyles(std::move(all));
  }
  const Json defaults = Settings::toolDefaults();
  const Json* old = json::object(defaults, tool);
  Settings::setToolDefault(tool, EditOps::updatedDefault(old ? *old : Json::object(), style));
}

void AppCommands::tabs(TabAction action) { Tabs::perform(app_, action); }

void AppCommands::toggleCollaborators() {
  const bool on = !DocPresence::showCollaborators();
  // Stored before the documents are told, because applyPresenceVisibility() is not given the new
  // value.
  DocPresence::setShowCollaborators(on);
  for (const auto& doc : app_.docs()) doc->sync().presence().applyPresenceVisibility();
  setChecked("toggleCollaborators", on);
}

void AppCommands::forgetSyncServers() {
  for (const auto& server : SyncStore::servers()) SyncStore::forget(server);
}

// The toggle answers the new state, which becomes the tick in the menu.
void AppCommands::toggleFormHighlight() { setChecked("toggleFormHighlight", DocForms::toggleHighlight(app_)); }

}  // namespace quova
