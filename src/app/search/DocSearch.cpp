/*
 * Carries the find pane's traffic both ways between the window and controller_, which holds the
 * hits, the rows and the selection. Sidebar callbacks and engine messages go into the controller;
 * it answers through the host overrides, which run engine scripts, open and save files, ask
 * questions and redraw the sidebar. The sidebar pulls its rows through view(), which reuses cells
 * where it can. The constructor hangs callbacks and widgets of this object on the sidebar and the
 * markup list, and the destructor takes them off again, so the document's panes must outlive it.
 * Delayed work checks first that the document or this object is still there.
 */
#include "app/search/DocSearch.hpp"

#include <algorithm>

#include "app/devtools/AXAudit.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/redaction/RedactionCommands.hpp"
#include "app/search/SearchCells.hpp"
#include "app/search/SearchOptionsBar.hpp"
#include "app/search/SetSearch.hpp"
#include "app/shell/AppServices.hpp"
#include "core/document/Autosave.hpp"
#include "core/foundation/Theme.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/search/SearchCapture.hpp"
#include "core/shell/DevMode.hpp"
#include "core/sets/WindowSet.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/redaction/Redaction.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
// The script's q and o are the keys of the arguments object that search() passes, so a rename must
// be made in both places. The page count is read after the await, so it is the count at the end of
// the search.
constexpr const char* kDocSearchScript =
    "const hits = await window.quova.search(q, o); "
    "return JSON.stringify({ query: q, hits, done: true, pagesSearched: window.quova.state.pageCount })";
// Here q, w and o are the query, the replacement and the options, under the keys
// replaceInMarkups() passes.
constexpr const char* kDocReplaceScript = "return window.quova.replaceInMarkups(q, w, o)";
}  // namespace

// Members are made in the order the header declares them. The controller takes this object as its
// host before the bar, the counter and the set search exist, so its constructor must not call a
// host function that uses them. The bar takes the controller, so controller_ must stay declared
// before bar_.
DocSearch::DocSearch(Doc& doc) : doc_(doc), controller_(*this), bar_(std::make_unique<SearchOptionsBar>(controller_)),
      setSearch_(std::make_unique<SetSearch>(doc)) {
  auto& sidebar = doc_.sidebar();
  sidebar.searchBar().append(*bar_);
  // The bar starts as for a document without a set; focus() and syncBar() later give it the real
  // state.
  bar_->sync(false);
  // The counter sits inside the search field, clear of the field's clear button at its end.
  counter_.set_halign(Gtk::Align::END);
  counter_.set_valign(Gtk::Align::CENTER);
  counter_.set_margin_end(30);
  // The label lies over the search field, so it takes no pointer events and a click on it reaches
  // the field.
  counter_.set_can_target(false);
  counter_.add_css_class("search-counter");
  Pango::AttrList digits;
  auto size = Pango::Attribute::create_attr_size(10 * PANGO_SCALE);
  digits.insert(size);
  auto tabular = Pango::Attribute::create_attr_font_features("tnum");
  digits.insert(tabular);
  const auto faint = Theme::colour(Theme::Token::textFaint);
  // Pango wants colour channels from 0 to 65535. Adding 0.5 before the cast rounds to the nearest:
  // 0.5 gives 32768, and 1.0 gives 65535.5, which is cut to 65535 and so doesn't overflow.
  auto to16 = [](double v) { return static_cast<guint16>(v * 65535 + 0.5); };
  auto colour = Pango::Attribute::create_attr_foreground(to16(faint.red), to16(faint.green), to16(faint.blue));
  digits.insert(colour);
  counter_.set_attributes(digits);
  axElement(counter_, false);
  sidebar.filterOverlay().add_overlay(counter_);
  sidebar.onSearch = [this](const std::string& text) { controller_.returnPressed(text); };
  sidebar.onSearchStep = [this](int delta) { return controller_.arrowStep(delta); };
  sidebar.onClearSearch = [this] { controller_.clear(); };
  messages_.push_back(doc_.messages().add({"searchResults"}, [this](const Json& body, const std::string&) { controller_.results(body); }));
  messages_.push_back(doc_.messages().add({"searchProgress"}, [this](const Json& body, const std::string&) { controller_.progress(body); }));
  messages_.push_back(doc_.messages().add({"visualSearchPicked", "visualSearchProgress"},
                                          [this](const Json& body, const std::string& type) { controller_.visualProgress(type, body); }));
  // The redaction style is read at each press, not here, so the marks take the style in force at
  // that time.
  bar_->onMarkForRedaction = [this] { controller_.markForRedaction(RedactionCommands::style(doc_)); };
  doc_.list().onScopeChanged = [this](MarkupRowModel::Scope) { controller_.listScopeChanged(); };
  // Sheets moved, inserted or deleted leave the hits' sheets behind: the search ends.
  messages_.push_back(doc_.messages().add({"pages"}, [this](const Json& body, const std::string&) {
    if (json::str(body, "reason") != "rotated") doc_.sidebar().clearSearch();
  }));
}

// The two spare lists own one reference to each cell, given back here. The callbacks set in the
// constructor capture this object, and the counter and the bar are members shown inside the
// sidebar's widgets, so all of them are taken out before the members are destroyed. The sidebar
// also loses its row source first, so that it can't ask a dead object for rows.
DocSearch::~DocSearch() {
  for (auto* cell : spareHeaders_) g_object_unref(cell->gobj());
  for (auto* cell : spareHits_) g_object_unref(cell->gobj());
  if (alert_) alert_->onEnd = nullptr;
  doc_.list().onScopeChanged = nullptr;
  auto& sidebar = doc_.sidebar();
  sidebar.showSearch(nullptr);
  sidebar.onSearch = nullptr;
  sidebar.onSearchStep = nullptr;
  sidebar.onClearSearch = nullptr;
  sidebar.filterOverlay().remove_overlay(counter_);
  sidebar.searchBar().remove(*bar_);
}

void DocSearch::focus() {
  // The bar is brought up to date with the set before it is shown, since files may have joined or
  // left the set since the last time.
  bar_->sync(isSet());
  showBar(true);
  doc_.sidebar().filter().grab_focus();
}

void DocSearch::auditVisual() {
  doc_.layout().revealSheetSearch();
  focus();
  // The mode changes after focus() has synced and shown the bar, and the audit waits 0.4 s more.
  // The timer looks the pane up again through the document and does nothing if that has gone.
  bar_->modeButton(SearchController::Mode::visual).set_active(true);
  Glib::signal_timeout().connect_once(whileAlive(doc_.weak_from_this(), [](Doc& d) {
    AXAudit::dialog("visualsearch", d.window(), &d.search().bar());
  }), 400);
}

bool DocSearch::step(int delta) { return controller_.step(delta, true); }

void DocSearch::searchFor(const std::string& query) {
  // An empty query is ignored, so the search shown before stays.
  if (!query.empty()) controller_.run(query);
}

void DocSearch::screenshotAid(const std::string& query) {
  // The environment and the set state are read now and copied into the timer, so changes made
  // during the wait don't alter the kind of search that runs.
  const SearchCapture capture = SearchCapture::read(ModelDeltas::processEnvironment(), isSet());
  Glib::signal_timeout().connect_once(whileAlive(doc_.weak_from_this(), [capture, query](Doc& d) {
    auto& pane = d.search();
    auto& controller = pane.controller();
    // Options go in before any search starts, because a search uses those in force when it is run.
    if (capture.options) controller.useOptions(*capture.options);
    d.layout().revealSheetSearch();
    pane.focus();
    auto select = [&controller, capture](const Json&) {
      // The index is worked out from the number of hits found, once the search has answered; with
      // no index given back, no hit is jumped to.
      if (auto at = capture.hitIndex(controller.hits().size())) controller.jump(*at);
    };
    if (capture.visual) {
      controller.visualChanged(capture.visual->options);
      controller.pickSymbol(capture.visual->rect, capture.visual->page, select);
      return;
    }
    const auto scope = capture.wholeSet ? SearchController::Scope::set : SearchController::Scope::file;
    // The list's scope is switched before the run, so that the list already covers the whole set
    // when the search for it starts.
    if (capture.wholeSet) pane.setListScope(scope);
    controller.run(query, scope, select);
  }), 1600);
}

void DocSearch::search(const std::string& query, const Json& options,
                       std::function<void(std::optional<Json>, std::optional<std::string>)> done) {
  doc_.pageAsync(kDocSearchScript, Json{{"q", query}, {"o", options}}, std::move(done));
}

void DocSearch::call(const std::string& js) { doc_.call(js); }

void DocSearch::searchSet(const std::string& query, const Json& options) { setSearch_->run(query, options); }

// A file's key is its standardized path as a string. isSetFile() standardizes the set's paths in
// the same way before comparing, so both must keep using the same function or an open file of the
// set would no longer be recognised. A document without a file has no key.
std::optional<std::string> DocSearch::openKey() const {
  if (!doc_.url()) return std::nullopt;
  return Autosave::standardized(*doc_.url()).string();
}

// A set counts as open as soon as it has one file.
bool DocSearch::isSet() const { return !doc_.set().files().empty(); }

bool DocSearch::isSetFile(const std::string& key) const {
  const auto& files = doc_.set().files();
  return std::any_of(files.begin(), files.end(), [&](const fs::path& f) { return Autosave::standardized(f).string() == key; });
}

bool DocSearch::dirty() const { return doc_.isDirty(); }

void DocSearch::save(std::function<void(bool)> done) {
  // The save counts as made when the engine answers a number or true.
  doc_.pageAsync("return await window.quova.save()", Json::object(),
                 [done = std::move(done)](std::optional<Json> value, std::optional<std::string> error) {
                   // A number counts whatever its value, so an answer of 0 is a save made, while
                   // false, null, a string or an error is not.
                   done(!error && value && (value->is_number() || (value->is_boolean() && value->get<bool>())));
                 });
}

void DocSearch::open(const std::string& key, std::function<void()> opened) {
  // The callback is registered before the open begins, so it is in place however soon the file is
  // open.
  doc_.afterNextOpen(std::move(opened));
  doc_.open(fs::path(key));
}

SearchController::Scope DocSearch::listScope() const {
  // Whatever isn't the set scope is taken as the file scope, here and in setListScope().
  return doc_.list().model().scope() == MarkupRowModel::Scope::set ? SearchController::Scope::set
                                                                   : SearchController::Scope::file;
}

void DocSearch::setListScope(SearchController::Scope scope) {
  doc_.list().setScope(scope == SearchController::Scope::set ? MarkupRowModel::Scope::set : MarkupRowModel::Scope::file);
}

const DefaultsAccess& DocSearch::defaults() const { return doc_.app().defaults(); }
bool DocSearch::devMode() const { return DevMode::active(); }

std::string DocSearch::fieldText() const { return doc_.sidebar().filter().get_text(); }
void DocSearch::setFieldText(const std::string& text) { doc_.sidebar().setFilterText(text); }

void DocSearch::showResults(bool shown) { doc_.sidebar().showSearch(shown ? this : nullptr); }
void DocSearch::refreshResults() {
  doc_.sidebar().refreshSearch();
  // The hits are also used outside the pane: observers are told after the sidebar has been
  // refreshed, with the document as the object, so that they can tell whose hits changed.
  NotificationCenter::defaultCenter().post(Redaction::searchHitsChanged, &doc_);
}

void DocSearch::selectRow(std::size_t row) {
  auto& sidebar = doc_.sidebar();
  // The hit cells take the selection's colours.
  sidebar.refreshSearch();
  sidebar.selectSearchRow(static_cast<long long>(row));
}

void DocSearch::setCount(const std::string& text) {
  counter_.set_text(text);
  // With an empty text the counter is hidden, not left as a blank label over the field.
  counter_.set_visible(!text.empty());
}

void DocSearch::showBar(bool shown) { doc_.sidebar().searchBar().set_visible(shown); }
void DocSearch::syncBar() { bar_->sync(isSet()); }

long long DocSearch::rowCount() const { return static_cast<long long>(controller_.rowCount()); }
std::string DocSearch::statusText() const { return controller_.statusText(); }
int DocSearch::height(long long row) const { return controller_.height(row); }
bool DocSearch::selectable(long long row) const { return controller_.selectable(row); }
void DocSearch::activate(long long row, bool keyboard) { controller_.activate(row, keyboard); }

Gtk::Widget* DocSearch::view(long long row, Gtk::Widget* reuse) {
  const auto& rows = controller_.rows();
  // A row past the end, as when the list asks with an index from before the hits changed, gives
  // the widget back untouched.
  if (row < 0 || row >= static_cast<long long>(rows.size())) return reuse;
  const auto& r = rows[static_cast<std::size_t>(row)];
  // A cell of the other kind is kept for a row of its kind; one of this kind is taken from those kept.
  auto take = [this, reuse]<class Cell>(std::vector<Cell*>& spare) -> Cell* {
    // The cell already in the row is the cheapest answer when it is of the wanted kind. Only a
    // change of kind, such as a sheet header where a hit was, reaches the spare lists.
    if (auto* same = dynamic_cast<Cell*>(reuse)) return same;
    if (reuse) {
      auto* header = dynamic_cast<SearchHeaderCell*>(reuse);
      auto* hit = dynamic_cast<SearchHitCell*>(reuse);
      // Each list holds at most 200 cells. Beyond that the cell gets no extra reference here and
      // is left to the row that lets it go.
      bool kept = false;
      if (header && spareHeaders_.size() < kSpareCells) kept = (spareHeaders_.push_back(header), true);
      else if (hit && spareHits_.size() < kSpareCells) kept = (spareHits_.push_back(hit), true);
      if (kept) g_object_ref(reuse->gobj());  // past its removal from the row it leaves
    }
    // A new cell is made only when none of the wanted kind is kept; otherwise the one kept last is
    // taken, and it leaves the list before it is handed out, so no cell is in two rows.
    if (spare.empty()) return Gtk::make_managed<Cell>();
    Cell* cell = spare.back();
    spare.pop_back();
    // Handed over as a new cell is: the row it goes into takes the reference kept here.
    g_object_force_floating(G_OBJECT(cell->gobj()));
    return cell;
  };
  if (r.type != SearchHits::Row::Type::hit) {
    auto* cell = take(spareHeaders_);
    cell->show(r);
    return cell;
  }
  auto* cell = take(spareHits_);
  cell->show(controller_.hits()[r.hit]);
  // Comes after show(), which always leaves the cell drawn as not selected.
  cell->setSelected(controller_.selected() == r.hit);
  return cell;
}

void DocSearch::replaceInMarkups(const std::string& query, const std::string& replacement, const Json& options,
                                 SearchController::EngineAnswer done) {
  doc_.pageAsync(kDocReplaceScript, Json{{"q", query}, {"w", replacement}, {"o", options}}, std::move(done));
}

void DocSearch::ask(const SearchController::Question& question, SearchController::Answer done) {
  Gtk::Entry* field = nullptr;
  // A placeholder is what makes the question one with a text field. Return in the field then
  // presses the default button, which is the first one.
  if (question.placeholder) {
    field = Gtk::make_managed<Gtk::Entry>();
    field->set_placeholder_text(*question.placeholder);
    field->set_size_request(260, 24);
    field->set_halign(Gtk::Align::START);
    field->set_activates_default(true);
  }
  // The last of several buttons is the cancel button: with three buttons it is index 2. A single
  // button is its own cancel, index 0.
  const std::optional<std::size_t> cancel =
      question.buttons.size() > 1 ? std::optional<std::size_t>(question.buttons.size() - 1) : std::optional<std::size_t>(0);
  auto alert = std::make_unique<ListAlert>(&doc_.window(), question.title, question.text, field, question.buttons, cancel);
  if (alert->buttonCount()) alert->window().set_default_widget(alert->button(0));
  if (alert_) {
    // One alert at a time: one still open ends as closed.
    alert_->onEnd = nullptr;
    alert_->window().hide();
    // The old alert is destroyed on a later turn of the main loop. It moves into a shared pointer
    // because the slot's function must be copyable, which one holding a unique pointer isn't.
    Glib::signal_idle().connect_once([old = std::shared_ptr<ListAlert>(std::move(alert_))] {});
  }
  alert_ = std::move(alert);
  alertField_ = field;
  // The witness tells whether this object still exists when the alert ends, and is tested before
  // any member is touched.
  alert_->onEnd = [this, alive = lifetime_.witness(), field, done = std::move(done)](int response) {
    if (!alive) return;
    // The text is copied out while the alert still holds the field.
    const std::string typed = field ? std::string(field->get_text()) : std::string();
    // The alert goes on a later turn: it is inside its own signal now.
    Glib::signal_idle().connect_once([old = std::shared_ptr<ListAlert>(std::move(alert_))] {});
    // Both alert members are empty before the answer is delivered, so an answer that asks a
    // further question at once finds no open alert and its own isn't overwritten.
    alertField_ = nullptr;
    std::optional<std::size_t> button;
    // Responses from ListAlert::first up are buttons, so first + 1 is button 1. A lower one means
    // no button was pressed and is passed on as none.
    if (response >= ListAlert::first) button = static_cast<std::size_t>(response - ListAlert::first);
    if (done) done(button, typed);
  };
  alert_->begin();
  // The field can take the keyboard only once the alert is on screen, so this follows begin().
  if (field) field->grab_focus();
}

void DocSearch::beep() {
  if (auto display = Gdk::Display::get_default()) display->beep();
}

void DocSearch::focusField() { focus(); }

void DocSearch::pageAsync(const std::string& script, const Json& arguments, SearchController::EngineAnswer done) {
  doc_.pageAsync(script, arguments, std::move(done));
}

}  // namespace quova
