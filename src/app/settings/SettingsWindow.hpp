#pragma once
// The settings window: one small form that shows the user's settings when it is made and writes each
// change to the settings store at once, handing what the open documents mirror to each of them. Made
// on the first "Settings…" command and kept for the rest of the run; while it exists the appearance
// follows the desktop's dark preference under "System".
#include <gtkmm.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/foundation/FormGrid.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/Lifetime.hpp"

namespace quova {

class Doc;

class SettingsWindow {
 public:
  using Documents = std::function<std::vector<std::shared_ptr<Doc>>()>;

  // Shows the window, made on first use with the open documents' source and kept.
  static SettingsWindow& show(Documents documents, Gtk::Window* parent = nullptr);
  // The window once made (tests).
  static SettingsWindow* existing();

  explicit SettingsWindow(Documents documents);
  ~SettingsWindow();
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

  Gtk::Window& window() { return window_; }
  // The controls, as the user meets them.
  Gtk::Entry& author() { return *author_; }
  Gtk::DropDown& theme() { return *theme_; }
  Gtk::DropDown& scale() { return *scale_; }
  Gtk::DropDown& autosave() { return *autosave_; }
  Gtk::DropDown& compact() { return *compact_; }
  Gtk::DropDown& pitch() { return *pitch_; }
  Gtk::DropDown& order() { return *order_; }
  Gtk::CheckButton& reopen() { return *reopen_; }
  Gtk::CheckButton& tabs() { return *tabs_; }
  Gtk::CheckButton& spelling() { return *spelling_; }
  Gtk::CheckButton& updates() { return *updates_; }
  Gtk::CheckButton& ocrAuto() { return *ocrAuto_; }
  // The scale presets behind the default-scale items; empty until they are loaded.
  const std::vector<Json>& presets() const { return presets_; }
  bool presetsLoaded() const { return presetsLoaded_; }

 private:
  void build();
  void loadPresets();
  void showPresets(std::vector<Json> engine);
  void forEachDocument(const std::function<void(Doc&)>& push);

  void authorChanged();
  void themeChanged();
  void scaleChanged();
  void autosaveChanged();
  void compactChanged();

  Documents documents_;
  Gtk::Window window_;
  std::unique_ptr<FormGrid> grid_;
  Gtk::Entry* author_ = nullptr;
  Gtk::DropDown* theme_ = nullptr;
  Gtk::DropDown* scale_ = nullptr;
  Gtk::DropDown* autosave_ = nullptr;
  Gtk::DropDown* compact_ = nullptr;
  Gtk::DropDown* pitch_ = nullptr;
  Gtk::DropDown* order_ = nullptr;
  Gtk::CheckButton* reopen_ = nullptr;
  Gtk::CheckButton* tabs_ = nullptr;
  Gtk::CheckButton* spelling_ = nullptr;
  Gtk::CheckButton* updates_ = nullptr;
  Gtk::CheckButton* ocrAuto_ = nullptr;
  std::vector<std::int64_t> compactChoices_;
  std::vector<Json> presets_;
  bool presetsLoaded_ = false;
  // Selections made in code do not count as the user's.
  bool filling_ = false;
  Lifetime lifetime_;
};

}  // namespace quova
