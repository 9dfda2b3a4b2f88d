#include "app/settings/AboutPanel.hpp"

#include "app/settings/Updater.hpp"
#include "core/shell/ProductName.hpp"
#include "platform/web/ResourceSchemeHandler.hpp"

namespace quova::AboutPanel {

namespace {

// The icon is installed in the desktop's icon theme; a program run from its build tree finds it among
// its resources instead.
void findIcon(Gtk::Widget& widget) {
  static bool added = false;
  if (added) return;
  added = true;
  auto theme = Gtk::IconTheme::get_for_display(widget.get_display());
  if (!theme->has_icon(std::string(ProductName::applicationId)))
    theme->add_search_path((ResourceSchemeHandler::resourcesFolder() / "icons").string());
}

}  // namespace

Gtk::AboutDialog& show(Gtk::Window* parent) {
  static Gtk::AboutDialog* panel = nullptr;
  if (!panel) {
    panel = new Gtk::AboutDialog();
    findIcon(*panel);
    panel->set_program_name(std::string(ProductName::display));
    // One version number: the program's.
    panel->set_version(Updater::runningVersion());
    panel->set_logo_icon_name(std::string(ProductName::applicationId));
    panel->set_comments("PDF markup and measurement for architecture firms.");
    panel->set_copyright("Made by Brenmoor.");
    panel->add_credit_section("Drawing engine", {"pdf.js, Apache License 2.0 https://mozilla.github.io/pdf.js/",
                                                 "pdf-lib, MIT License https://pdf-lib.js.org/"});
    panel->set_hide_on_close(true);
  }
  if (parent) panel->set_transient_for(*parent);
  panel->present();
  return *panel;
}

}  // namespace quova::AboutPanel
