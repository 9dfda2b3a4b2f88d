/*
 * Asks which sheets a recognition run should cover and how, then hands the answer to a callback.
 * The three scope buttons form one radio group, and two check boxes carry the other choices. A
 * shown dialog is entered in a function-local list that pairs a weak document with a raw dialog
 * pointer, which is where shownOn looks it up. The end of the sheet and the destructor both take
 * the entry out, so the list never outlives the dialog it points to.
 */
#include "app/ocr/OcrDialog.hpp"

#include <glibmm/main.h>

#include "app/document/Doc.hpp"
#include "app/document/DocWindow.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/foundation/FormStyle.hpp"

namespace quova {

namespace {
// The dialogs shown, one per document at most.
std::vector<std::pair<std::weak_ptr<Doc>, OcrDialog*>>& ocrDialogsShown() {
  static std::vector<std::pair<std::weak_ptr<Doc>, OcrDialog*>> shown;
  return shown;
}
}  // namespace

OcrDialog::OcrDialog(Doc& doc, const std::vector<Json>& untexted, std::function<void(const Choice&)> chosen)
    : doc_(doc.shared_from_this()), chosen_(std::move(chosen)) {
  const FormStyle style = FormStyle::sheet();
  auto* title = FormKit::title(style, OcrRun::kDialogTitle);
  auto* detail = FormKit::note(style, OcrRun::dialogDetail());
  detail->set_max_width_chars(60);

  const std::size_t n = untexted.size();
  untexted_ = Gtk::make_managed<Gtk::CheckButton>(OcrRun::untextedTitle(n));
  thisSheet_ = Gtk::make_managed<Gtk::CheckButton>(OcrRun::thisSheetTitle(doc.pages(), doc.pageIndex()));
  all_ = Gtk::make_managed<Gtk::CheckButton>(OcrRun::allTitle(doc.pageCount()));
  // Grouping turns the three check buttons into radio buttons, so activating one clears the other
  // two; embed_ and keep_ stay outside the group and toggle on their own.
  thisSheet_->set_group(*untexted_);
  all_->set_group(*untexted_);
  if (n > 0) {
    untexted_->set_active(true);
    axHelp(*untexted_, std::string("Sheets that are pictures only, with no text to search"));
  } else {
    thisSheet_->set_active(true);
    untexted_->set_sensitive(false);
    setTooltipText(*untexted_, "Every sheet already has text, so there is nothing to read");
    axHelp(*untexted_, std::string("Every sheet already has text"));
  }
  embed_ = Gtk::make_managed<Gtk::CheckButton>(OcrRun::kEmbedTitle);
  setTooltipText(*embed_, OcrRun::kEmbedTip);
  axHelp(*embed_, std::string(OcrRun::kEmbedTip));
  keep_ = Gtk::make_managed<Gtk::CheckButton>(OcrRun::kKeepTitle);
  keep_->set_active(true);
  setTooltipText(*keep_, OcrRun::kKeepTip);

  auto* choices = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(style.rowSpacing));
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{untexted_, thisSheet_, all_, embed_, keep_}) {
    FormKit::fit(style, *w);
    w->set_halign(Gtk::Align::START);
    choices->append(*w);
  }
  // The box already puts rowSpacing under each child, so the margin adds just the rest: with
  // spacings of 8 and 20 it is 12, and the gap before the embed box comes to 20.
  all_->set_margin_bottom(static_cast<int>(style.sectionSpacing - style.rowSpacing));

  cancel_ = FormKit::button(style, "Cancel", [this] { cancel(); });
  recognize_ = FormKit::button(style, "Recognize Text", [this] {
    Choice c;
    // Two tests are enough for three buttons: when neither untexted_ nor all_ is active, the scope
    // is the current sheet.
    c.scope = untexted_->get_active() ? OcrRun::Scope::untexted : all_->get_active() ? OcrRun::Scope::all : OcrRun::Scope::current;
    c.embed = embed_->get_active();
    c.keep = keep_->get_active();
    // The callback and the choice are locals by the time the sheet ends, so the call after end
    // reads no member of the dialog.
    auto chosen = chosen_;
    sheet_->end(1);
    if (chosen) chosen(c);
  });
  auto* row = FormKit::buttonRow(style, {}, {cancel_, recognize_}, cancel_, recognize_);
  auto* stack = FormKit::sheetStack(style, {title, detail, choices, row}, {detail, row});
  sheet_ = std::make_unique<Sheet>(&doc.window(), "Recognize Text (OCR)", *stack);
  // Runs for either button; the end code is ignored because the Recognize handler calls the
  // callback itself.
  sheet_->onEnd = [this](int) {
    auto& shown = ocrDialogsShown();
    std::erase_if(shown, [this](const auto& e) { return e.second == this; });
  };
}

OcrDialog::~OcrDialog() {
  auto& shown = ocrDialogsShown();
  // Covers a dialog destroyed while it is still shown; after an ordinary end the entry is gone and
  // this finds nothing.
  std::erase_if(shown, [this](const auto& e) { return e.second == this; });
}

Gtk::Window& OcrDialog::window() { return *sheet_; }

void OcrDialog::show() {
  ocrDialogsShown().emplace_back(doc_, this);
  sheet_->begin();
  // The constructor disables untexted_ when it has no sheets to offer and activates thisSheet_
  // instead, so the focus lands on a button that can take it.
  Gtk::CheckButton* selected = untexted_->get_active() ? untexted_ : thisSheet_;
  selected->grab_focus();
}

void OcrDialog::cancel() { sheet_->end(0); }

OcrDialog* OcrDialog::shownOn(const Doc& doc) {
  // An entry whose document is gone locks to null, which can't equal the address of a live
  // document, so it is passed over.
  for (const auto& [weak, dialog] : ocrDialogsShown())
    if (auto d = weak.lock(); d.get() == &doc) return dialog;
  return nullptr;
}

}  // namespace quova
