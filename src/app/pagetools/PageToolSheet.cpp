/*
 * Holds the dialog on screen in one static shared_ptr, which is both the record of it and its
 * owner. A derived dialog calls present() to create the sheet, then show() makes it current and
 * begins it. When it ends, that pointer is emptied into an idle callback, so the object is not
 * destroyed inside its own call.
 */
#include "app/pagetools/PageToolSheet.hpp"

#include <glibmm/main.h>

#include <vector>

#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "app/document/DocWindow.hpp"

namespace quova {

namespace {
std::shared_ptr<PageToolSheet>& pageToolSheetShown() {
  static std::shared_ptr<PageToolSheet> shown;
  return shown;
}

void pageToolSheetWalk(Gtk::Widget& view, std::vector<Gtk::Widget*>& texts, std::vector<Gtk::Widget*>& buttons) {
  // The widget's own flag, not whether it is on screen, so the walk works before the sheet has
  // begun.
  if (!view.get_visible()) return;
  if (auto* editable = dynamic_cast<Gtk::Editable*>(&view); editable && editable->get_editable() && view.is_sensitive()) {
    texts.push_back(&view);
    return;  // an entry's own text view is the entry
  }
  const bool choice = dynamic_cast<PopUpChoice*>(&view) || dynamic_cast<Gtk::CheckButton*>(&view) ||
                      dynamic_cast<Gtk::DropDown*>(&view) || dynamic_cast<Gtk::ComboBox*>(&view);
  // Stopping here counts a composite control once and keeps its inner buttons out of the list.
  if (choice && view.is_sensitive()) {
    buttons.push_back(&view);
    return;
  }
  for (auto* child = view.get_first_child(); child; child = child->get_next_sibling())
    pageToolSheetWalk(*child, texts, buttons);
}
}  // namespace

PageToolSheet::PageToolSheet(Doc& doc, std::string title, int width)
    : doc_(doc.weak_from_this()), title_(std::move(title)), width_(width) {}

PageToolSheet::~PageToolSheet() = default;

PageToolSheet* PageToolSheet::current() { return pageToolSheetShown().get(); }

Gtk::Widget* PageToolSheet::firstControl(Gtk::Widget& root) {
  std::vector<Gtk::Widget*> texts, buttons;
  pageToolSheetWalk(root, texts, buttons);
  if (!texts.empty()) return texts.front();
  return buttons.empty() ? nullptr : buttons.front();
}

void PageToolSheet::present(Gtk::Widget& content, int minWidth, int minHeight) {
  auto doc = doc_.lock();
  sheet_ = std::make_unique<Sheet>(doc ? &doc->window() : nullptr, title_, content);
  sheet_->set_resizable(true);
  sheet_->set_default_size(std::max(minWidth, width_), minHeight);
  content.set_size_request(minWidth, -1);
  sheet_->onEnd = [this](int) {
    // A sheet that ends after another dialog took its place must not release that one.
    if (pageToolSheetShown().get() == this) {
      // Released on a later turn: the sheet is still ending.
      Glib::signal_idle().connect_once([held = std::move(pageToolSheetShown())] {});
    }
  };
}

void PageToolSheet::show() {
  if (doc_.expired() || !sheet_) return;
  auto& shown = pageToolSheetShown();
  // The old dialog closes before the pointer is reassigned, since close() and onEnd release it
  // only while the pointer still names it.
  if (shown && shown.get() != this) shown->close();
  shown = shared_from_this();
  if (auto* first = sheet_->get_child() ? firstControl(*sheet_->get_child()) : nullptr) sheet_->set_focus(*first);
  sheet_->begin();
}

bool PageToolSheet::shown() const { return pageToolSheetShown().get() == this && sheet_ && sheet_->get_visible(); }

void PageToolSheet::close() {
  if (sheet_ && sheet_->get_visible()) sheet_->end(0);
  // Finds nothing to do if onEnd has emptied the pointer; needed when the sheet was not visible
  // and end() was skipped.
  if (pageToolSheetShown().get() == this) Glib::signal_idle().connect_once([held = std::move(pageToolSheetShown())] {});
}

void PageToolSheet::chooseOutputFolder(const std::optional<std::filesystem::path>& start,
                                       std::function<void(const std::filesystem::path&)> chosen) {
  // GTK does not own a native chooser, so the member holds it until the response. window()
  // dereferences the sheet, so present() must have run.
  folderChooser_ = Gtk::FileChooserNative::create("Choose", window(), Gtk::FileChooser::Action::SELECT_FOLDER, "Choose", "Cancel");
  folderChooser_->set_modal(true);
  folderChooser_->set_create_folders(true);
  if (start) folderChooser_->set_current_folder(Gio::File::create_for_path(start->string()));
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  folderChooser_->signal_response().connect([weak, chosen = std::move(chosen)](int response) {
    auto self = weak.lock();
    if (!self) return;
    // The local keeps the chooser alive until its file is read and leaves the member empty for the
    // next one.
    auto chooser = std::move(self->folderChooser_);
    if (response != Gtk::ResponseType::ACCEPT || !chooser) return;
    if (auto file = chooser->get_file(); file && !file->get_path().empty()) chosen(file->get_path());
  });
  folderChooser_->show();
}

}  // namespace quova
