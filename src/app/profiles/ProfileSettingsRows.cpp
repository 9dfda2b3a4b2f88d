/*
 * Builds the settings rows for the active and the firm profile and handles choosing and clearing
 * the firm file. The rows belong to one of their own labels, and the process-wide state refers to
 * them weakly, so refresh() does nothing once the form has closed. Choosing stores the path,
 * resets the applied time and starts a check, whose result arrives later and ends in refresh(). A
 * change notification leads to refresh() as well.
 */
#include "app/profiles/ProfileSettingsRows.hpp"

#include <memory>

#include "app/foundation/AppCss.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/KeptWith.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/profiles/AppProfileHost.hpp"
#include "app/profiles/FirmProfileWatch.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/profiles/FirmProfile.hpp"
#include "core/profiles/Profiles.hpp"
#include "core/shell/ProductName.hpp"

namespace quova::ProfileSettingsRows {

namespace {

// The widgets are plain pointers owned by the form, so this must not outlive them; the observation
// shares its lifetime.
struct ProfileRowsShown {
  Views views;
  NotificationCenter::Observation changed;
};

struct ProfileRowsState {
  std::weak_ptr<ProfileRowsShown> shown;
  // A native chooser is not a widget that a window owns, so this reference keeps it alive while it
  // is open.
  Glib::RefPtr<Gtk::FileChooserNative> chooser;
  std::unique_ptr<ListAlert> alert;
};

ProfileRowsState& profileRowsState() {
  static ProfileRowsState state;
  return state;
}

void profileRowsColour(Gtk::Label& label, bool muted) {
  // refresh colours the same labels repeatedly, and without this the earlier colour's class would
  // stay beside the new one. The list of classes is a copy, so removing from the label inside the
  // loop does not disturb it.
  for (const auto& cls : label.get_css_classes())
    if (cls.raw().starts_with("quova-fg-")) label.remove_css_class(cls);
  AppCss::addColour(label, muted ? Theme::Token::textMuted : Theme::Token::text);
}

Gtk::Label* profileRowsLabel(const FormStyle& style) {
  auto* label = Gtk::make_managed<Gtk::Label>();
  label->set_xalign(0);
  // Names and paths are plain text: read as markup, "A & B" would fail to parse.
  label->set_use_markup(false);
  label->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  // Keeps a long path from widening the form: the label asks for hardly any width of its own,
  // takes it from the size request below and shortens the text in its middle.
  label->set_max_width_chars(1);
  if (auto wide = style.width(FormWidth::wide())) label->set_size_request(static_cast<int>(*wide), -1);
  AppCss::addFont(*label, style.fontSize);
  return label;
}

void profileRowsFail(const std::string& message) {
  auto& state = profileRowsState();
  Gtk::Window* parent = nullptr;
  if (auto shown = state.shown.lock())
    parent = dynamic_cast<Gtk::Window*>(shown->views.active->get_root());
  state.alert = std::make_unique<ListAlert>(parent, "Couldn't read the firm profile", message, nullptr,
                                            std::vector<std::string>{"OK"}, std::nullopt);
  state.alert->onEnd = [](int) {
    // The alert holds this callback, so it is released only after the callback has returned.
    Glib::signal_idle().connect_once([] { profileRowsState().alert.reset(); });
  };
  state.alert->begin();
}

}  // namespace

void addRows(FormGrid& grid) {
  const FormStyle& style = grid.style();
  auto shown = std::make_shared<ProfileRowsShown>();
  auto& views = shown->views;
  views.active = profileRowsLabel(style);
  views.firm = profileRowsLabel(style);
  views.choose = FormKit::button(style, "Choose…", [] { chooseFirm(); });
  setTooltipText(*views.choose, "A profile on a shared drive: " + std::string(ProductName::display) +
                                 " reads it again at launch whenever it has changed");
  views.clear = FormKit::button(style, "Clear", [] { clearFirm(); });
  // The rows live as long as their labels.
  keepWith(*views.active, "quova-profile-rows", shown);
  // Must be set before refresh below, which finds the rows through it. If the form is built again,
  // the state refers to the newest rows.
  profileRowsState().shown = shown;
  // The handler captures nothing: holding `shown` would make the rows own themselves through their
  // own observation.
  shown->changed = NotificationCenter::defaultCenter().observe(std::string(Profiles::didChange),
                                                               [](const Notification&) { refresh(); });
  refresh();
  grid.row("Profile:", *views.active);
  grid.row("Firm profile:", *views.firm);
  grid.value(*FormKit::line(style, {views.choose, views.clear}, style.buttonSpacing / 2, false));
}

// Null when no rows exist. Otherwise the result points to one static copy, which the next call
// overwrites, and its widget pointers last only as long as the form.
const Views* shown() {
  static Views copy;
  auto rows = profileRowsState().shown.lock();
  if (!rows) return nullptr;
  copy = rows->views;
  return &copy;
}

void refresh() {
  auto rows = profileRowsState().shown.lock();
  if (!rows) return;
  const auto texts = Profiles::firmRows(AppProfileHost::shared().store(), g_get_home_dir());
  auto& views = rows->views;
  views.active->set_text(texts.active);
  profileRowsColour(*views.active, texts.activeMuted);
  views.firm->set_text(texts.firm);
  profileRowsColour(*views.firm, texts.firmMuted);
  // A tip from an earlier refresh would otherwise remain on the label.
  if (texts.firmTip.empty()) views.firm->set_has_tooltip(false);
  else setTooltipText(*views.firm, texts.firmTip);
  views.clear->set_sensitive(texts.clearEnabled);
  setTooltipText(*views.clear, texts.clearTip);
}

void chooseFirm() {
  auto& state = profileRowsState();
  auto chooser = Gtk::FileChooserNative::create(kChooseMessage, Gtk::FileChooser::Action::OPEN, "Use", "Cancel");
  chooser->set_modal(true);
  auto filter = Gtk::FileFilter::create();
  filter->set_name("Profiles (.json)");
  filter->add_suffix("json");
  chooser->add_filter(filter);
  state.chooser = chooser;
  chooser->signal_response().connect([](int response) {
    // Taking the chooser out of the state empties the slot and lets the dialog go when this
    // handler ends.
    auto chosen = std::move(profileRowsState().chooser);
    auto file = response == GTK_RESPONSE_ACCEPT && chosen ? chosen->get_file() : Glib::RefPtr<Gio::File>();
    if (chosen) chosen->hide();
    // Cancelling leaves the followed profile as it was, and so does a file that has no local path,
    // because the setting stores a path.
    if (!file || file->get_path().empty()) return;
    auto& host = AppProfileHost::shared();
    Profiles::setFirmProfilePath(host, file->get_path());
    // The file counts as changed, so that choosing it again applies it again.
    Profiles::setFirmProfileApplied(host.store(), 0);
    // The answer may take up to the default limit of 10000 ms, so the form may have closed by
    // then. Only an unreadable file raises a message; other results show in the rows alone.
    FirmProfileWatch::check([](const Profiles::FirmResult& result) {
      if (result.kind == Profiles::FirmResult::Kind::unreadable) profileRowsFail(result.text);
      refresh();
    });
  });
  chooser->show();
}

void clearFirm() {
  auto& host = AppProfileHost::shared();
  Profiles::setFirmProfilePath(host, std::nullopt);
  // Reset together with the path, so that a file chosen later is not measured against the time of
  // this one.
  Profiles::setFirmProfileApplied(host.store(), 0);
  refresh();
}

ListAlert* shownAlert() { return profileRowsState().alert.get(); }

}  // namespace quova::ProfileSettingsRows
