/*
 * Builds the form for a link draft, copies the draft into the controls and reads them back when
 * the user saves or leaves to pick a region or view. build() fills everything while the sheet is
 * constructed, begin() shows it, and the alert's end hands draft_ and the answer code to the
 * caller's function. The four radio buttons decide the link's kind, and changing a control that
 * belongs to a kind can turn on its button. Lists of key and title pairs translate between the
 * draft's words and row numbers.
 */
#include "app/links/LinkSheet.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/PdfFilter.hpp"
#include "app/markups/ListAlert.hpp"
#include "core/foundation/Colour.hpp"
#include "core/foundation/Theme.hpp"
#include "core/links/Links.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
// The first entry of each of these lists is what an unknown key or an empty selection falls back
// to, so the order matters beyond how it looks. The keys are the words stored in the draft and are
// also written out in the code below.
const std::vector<std::pair<std::string, std::string>> kKinds = {
    {"sheet", "Go to a sheet"}, {"view", "Go to a snapshot view"}, {"url", "Open a web address"}, {"file", "Open a file"}};
const std::vector<std::pair<std::string, std::string>> kFits = {
    {"page", "Fit the page"}, {"current", "Keep the zoom"}, {"region", "Show a region"}};
const std::vector<std::pair<std::string, std::string>> kBorders = {
    {"none", "No border"}, {"underline", "Underline"}, {"box", "Box"}};

// An unknown key gives row 0. As read() takes the key back from the row, saving such a draft
// replaces the unknown key with the first one.
int indexOf(const std::vector<std::pair<std::string, std::string>>& rows, const std::string& key) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].first == key) return static_cast<int>(i);
  return 0;
}

std::string keyAt(const std::vector<std::pair<std::string, std::string>>& rows, int index) {
  return rows[index >= 0 && index < static_cast<int>(rows.size()) ? static_cast<std::size_t>(index) : 0].first;
}

std::string trimmed(const std::string& text, const char* blanks = " \t\r\n\v\f") {
  auto first = text.find_first_not_of(blanks);
  // Text of blanks only has to return here, since there is no last character to measure to. For "
  // a b " the first is at 2 and the last at 4, so 3 characters are kept: "a b".
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::vector<std::string> LinkSheet::sheetTitles(const std::vector<Json>& pages) {
  // There is always at least one title, which also keeps the upper limit of the clamp in build()
  // from falling below 0.
  if (pages.empty()) return {"Sheet 1"};
  std::vector<std::string> out;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    // The second page labelled "A-201" reads "2 · A-201"; without a label it reads "2 · Sheet 2".
    out.push_back(n + " \u00B7 " + json::str(pages[i], "label").value_or("Sheet " + n));
  }
  return out;
}

// The index counts from 0. One outside the pages, or a page without a label, is named by number:
// index 4 gives "Sheet 5".
std::string LinkSheet::sheetName(const std::vector<Json>& pages, long long index) {
  if (index >= 0 && index < static_cast<long long>(pages.size()))
    if (auto label = json::str(pages[static_cast<std::size_t>(index)], "label")) return *label;
  return "Sheet " + std::to_string(index + 1);
}

// Reads the page field, with 1 as the answer for whatever is not a whole number of 2 or more.
// "+12" gives 12, while "", "0", "-3", "3a" and a number too large for the type all give 1.
long long LinkSheet::pageNumber(const std::string& text) {
  std::string t = trimmed(text, " \t");
  // std::from_chars accepts neither a leading plus nor leading blanks, so both are taken off
  // beforehand.
  if (!t.empty() && t.front() == '+') t.erase(0, 1);
  long long n = 0;
  auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (t.empty() || error != std::errc() || end != t.data() + t.size() || n < 2) return 1;
  return n;
}

LinkSheet::LinkSheet(Gtk::Window& parent, LinkDraft draft, std::vector<Json> pages, std::optional<fs::path> document,
                     std::function<void(const LinkDraft&, int)> ended)
    : draft_(std::move(draft)), pages_(std::move(pages)), document_(std::move(document)), ended_(std::move(ended)), parent_(parent) {
  build();
}

LinkSheet::~LinkSheet() {
  // The chooser's response handler uses this sheet, so a chooser still open is taken down with it.
  if (chooser_) chooser_->hide();
}

Gtk::Window& LinkSheet::window() { return alert_->window(); }

Gtk::CheckButton& LinkSheet::kindButton(const std::string& kind) {
  for (auto& [k, b] : kinds_)
    if (k == kind) return *b;
  // Falls back to the first kind, so the buttons must have been made before the first call;
  // build() makes them before anything else.
  return *kinds_.front().second;
}

void LinkSheet::turnOn(const std::string& kind) {
  // Expects a key from kKinds: any other would switch every button off.
  for (auto& [k, b] : kinds_) b->set_active(k == kind);
}

void LinkSheet::build() {
  const FormStyle style = FormStyle::sheet();
  Gtk::CheckButton* group = nullptr;
  for (const auto& [key, title] : kKinds) {
    auto* b = Gtk::make_managed<Gtk::CheckButton>(title);
    if (group) b->set_group(*group);
    else group = b;
    b->set_active(key == draft_.kind);
    kinds_.emplace_back(key, b);
  }
  // A draft of an unknown kind starts on the first button, so that one target is chosen from the
  // start.
  if (std::none_of(kinds_.begin(), kinds_.end(), [](auto& k) { return k.second->get_active(); })) kinds_.front().second->set_active(true);

  sheet_ = Gtk::make_managed<Gtk::ComboBoxText>();
  const auto titles = sheetTitles(pages_);
  for (const auto& t : titles) sheet_->append(t);
  // A sheet number outside the document shows the nearest sheet: 7 in a document of 5 sheets
  // selects row 4.
  sheet_->set_active(static_cast<int>(std::clamp<long long>(draft_.sheet, 0, static_cast<long long>(titles.size()) - 1)));
  // Connected only after the row is set; otherwise opening a draft for a web address would switch
  // it to "sheet". A view link also has a sheet, so changing the sheet keeps "view" if it was on
  // and turns on "sheet" in the other cases.
  sheet_->signal_changed().connect([this] { turnOn(kindButton("view").get_active() ? "view" : "sheet"); });
  axLabel(*sheet_, "Sheet");

  fit_ = Gtk::make_managed<Gtk::ComboBoxText>();
  for (const auto& [key, title] : kFits) fit_->append(key, title);
  fit_->set_active(indexOf(kFits, draft_.fit));
  // The fit belongs to sheet links alone, so choosing one always selects that kind.
  fit_->signal_changed().connect([this] { turnOn("sheet"); });
  axLabel(*fit_, "Fit");

  auto note = [&](const std::string& text) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    auto attrs = Pango::AttrList();
    auto font = Pango::FontDescription();
    font.set_size(static_cast<int>((style.fontSize - 2) * PANGO_SCALE));
    auto attr = Pango::Attribute::create_attr_font_desc(font);
    attrs.insert(attr);
    label->set_attributes(attrs);
    label->add_css_class("dim-label");
    return label;
  };
  regionNote_ = note(draft_.region ? "Region chosen on " + sheetName(pages_, draft_.sheet) : "");
  std::string viewText = "Pan and zoom to the view on the drawing";
  if (draft_.view) {
    auto zoom = json::num(*draft_.view, "zoom");
    // A zoom of 1.25 on the sheet "A-201" reads "A-201 at 125%".
    viewText = sheetName(pages_, draft_.sheet) + " at " +
               (zoom ? std::to_string(static_cast<long long>(std::round(*zoom * 100))) + "%" : std::string("the same zoom"));
  }
  viewNote_ = note(viewText);

  auto* chooseRegion = FormKit::button(style, "Choose Region\u2026", [this] {
    // Reads the controls first, so that nothing entered is lost, and then sets the kind and fit
    // over what they said. The order holds to the end because the alert's handler reads the
    // controls again only for a save.
    read();
    draft_.kind = "sheet";
    draft_.fit = "region";
    alert_->answer(pickRegion);
  });
  auto* chooseView = FormKit::button(style, "Choose View\u2026", [this] {
    read();
    draft_.kind = "view";
    alert_->answer(pickView);
  });
  url_ = Gtk::make_managed<Gtk::Entry>();
  url_->set_text(draft_.url);
  url_->set_placeholder_text("https://");
  axLabel(*url_, "Web address");
  file_ = Gtk::make_managed<Gtk::Entry>();
  file_->set_text(draft_.file);
  file_->set_placeholder_text("A-201.pdf (next to this document) or a full path");
  axLabel(*file_, "File");
  auto* chooseFile = FormKit::button(style, "Choose\u2026", [this] { this->chooseFile(); });
  page_ = Gtk::make_managed<Gtk::Entry>();
  // Page 1 or less leaves the field empty, which pageNumber() turns back into 1.
  page_->set_text(draft_.filePage >= 2 ? std::to_string(draft_.filePage) : "");
  page_->set_placeholder_text("1");
  axLabel(*page_, "Page");
  border_ = Gtk::make_managed<Gtk::ComboBoxText>();
  for (const auto& [key, title] : kBorders) border_->append(key, title);
  border_->set_active(indexOf(kBorders, draft_.border));
  axLabel(*border_, "Border");
  colour_ = Gtk::make_managed<Gtk::ColorButton>();
  colour_->set_use_alpha(false);
  auto colour = Colour::fromHex(draft_.colour);
  // A draft without a readable colour shows the accent, and read() then takes that colour into the
  // draft.
  const Colour shown = colour ? *colour : Theme::accent();
  Gdk::RGBA rgba;
  rgba.set_rgba(shown.red, shown.green, shown.blue, 1.0);
  colour_->set_rgba(rgba);
  colour_->set_size_request(44, static_cast<int>(style.fieldHeight));
  axLabel(*colour_, "Colour");

  grid_ = std::make_unique<FormGrid>(style, 2);
  auto& g = *grid_;
  g.inlineRow("Link to:", {FormPair::view(&kindButton("sheet"), *sheet_), FormPair("", *fit_), FormPair("", *chooseRegion)}, "targets");
  g.inlineRow("", {FormPair::view(Gtk::make_managed<Gtk::Box>(), *regionNote_)}, "targets");
  g.inlineRow("", {FormPair::view(&kindButton("view"), *chooseView), FormPair("", *viewNote_)}, "targets");
  g.inlineRow("", {FormPair::view(&kindButton("url"), *url_, FormWidth::wide())}, "targets");
  g.inlineRow("", {FormPair::view(&kindButton("file"), *file_, FormWidth::shortWidth()), FormPair("", *chooseFile),
                   FormPair("Page", *page_, FormWidth::number())},
              "targets");
  g.section();
  g.inlineRow("Border:", {FormPair("", *border_), FormPair("Colour", *colour_)}, std::nullopt, true);

  const std::string title = draft_.id ? "Edit Link" : draft_.markup ? "Add Link to Markup" : "New Link";
  alert_ = std::make_unique<ListAlert>(&parent_, title, "What happens when someone clicks the link.", &g.sized(),
                                       std::vector<std::string>{draft_.id ? "Save" : "Add Link", "Cancel"}, 1);
  alert_->onEnd = [this](int code) {
    // After a cancel the controls are not read, so their changes do not reach the draft.
    if (code == save) read();
    // The function is moved into a local so that it lives through its own call even if the sheet
    // lets go of it. It gets the sheet's own draft by reference, so the sheet must not be
    // destroyed before the call returns.
    if (auto done = std::move(ended_)) done(draft_, code);
  };
}

void LinkSheet::begin() { alert_->begin(); }

const LinkDraft& LinkSheet::read() {
  draft_.kind = "sheet";
  for (auto& [k, b] : kinds_)
    if (b->get_active()) {
      draft_.kind = k;
      break;
    }
  const long long s = std::max(0, sheet_->get_active_row_number());
  // Has to be compared before the new number is stored. A region was picked on a certain sheet, so
  // moving from sheet 1 to sheet 3 drops it; a view is dropped as well unless the link is a view
  // link. A number that build() had to clamp counts as a change too.
  if (s != draft_.sheet) {
    draft_.region.reset();
    if (draft_.kind != "view") draft_.view.reset();
  }
  draft_.sheet = s;
  draft_.fit = keyAt(kFits, fit_->get_active_row_number());
  draft_.url = trimmed(url_->get_text());
  draft_.file = trimmed(file_->get_text());
  draft_.filePage = pageNumber(page_->get_text());
  draft_.border = keyAt(kBorders, border_->get_active_row_number());
  draft_.colour = Painter::colour(colour_->get_rgba()).hex();
  return draft_;
}

void LinkSheet::chooseFile() {
  turnOn("file");
  // Kept in a member because GTK does not hold on to a native chooser itself; with a local
  // reference only, it would vanish when this method returns.
  chooser_ = Gtk::FileChooserNative::create("Choose a PDF", alert_->window(), Gtk::FileChooser::Action::OPEN, "Choose", "Cancel");
  chooser_->add_filter(pdfFilter());
  // Starts in the document's own folder when the document has a path.
  if (document_) chooser_->set_current_folder(Gio::File::create_for_path(document_->parent_path().string()));
  chooser_->signal_response().connect([this](int response) {
    // A file without a local path, such as one on some remote locations, is ignored and the field
    // keeps its text, as it does after a cancel. The "file" kind stays on in both cases.
    if (response == Gtk::ResponseType::ACCEPT)
      if (auto file = chooser_->get_file(); file && !file->get_path().empty())
        file_->set_text(Links::relativePath(file->get_path(), document_));
    chooser_->hide();
  });
  chooser_->show();
}

}  // namespace quova
