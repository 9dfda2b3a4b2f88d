#pragma once
// The frame of every page tool's option dialog: a sheet on the document window holding the dialog's
// form, the control that takes the keyboard first, and the one dialog of the application that is
// shown (showing another closes it, whatever its window).
//
// Main thread. A dialog never keeps its document alive; the shown dialog is kept by `current` alone.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/foundation/Sheet.hpp"

namespace quova {

class Doc;

class PageToolSheet : public std::enable_shared_from_this<PageToolSheet> {
 public:
  virtual ~PageToolSheet();
  PageToolSheet(const PageToolSheet&) = delete;
  PageToolSheet& operator=(const PageToolSheet&) = delete;

  // The dialog on screen now, if any.
  static PageToolSheet* current();

  // Attaches the dialog to its document's window (closing any other dialog first) with the keyboard
  // in its first control; nothing when the document has gone.
  void show();
  // Ends the sheet and forgets the dialog; Cancel does only this.
  void close();
  bool shown() const;
  Sheet& window() { return *sheet_; }
  std::shared_ptr<Doc> document() const { return doc_.lock(); }

  // The control that takes the keyboard first, walking `root` depth first and skipping hidden views
  // with all they hold: the first editable and sensitive text field, else the first sensitive pop-up
  // or check button; none when there is neither.
  static Gtk::Widget* firstControl(Gtk::Widget& root);

 protected:
  PageToolSheet(Doc& doc, std::string title, int width);
  // Puts the built form into the sheet, at least `minWidth` wide.
  void present(Gtk::Widget& content, int minWidth, int minHeight = -1);
  // Asks for an output folder (one that may be made there), starting at `start`; `chosen` runs with the
  // folder picked, only while this sheet is still there.
  void chooseOutputFolder(const std::optional<std::filesystem::path>& start,
                          std::function<void(const std::filesystem::path&)> chosen);

 private:
  Glib::RefPtr<Gtk::FileChooserNative> folderChooser_;
  std::weak_ptr<Doc> doc_;
  std::string title_;
  int width_;
  std::unique_ptr<Sheet> sheet_;
};

}  // namespace quova
