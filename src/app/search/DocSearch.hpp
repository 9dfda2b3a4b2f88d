#pragma once
// The document window's find pane: its SearchController given the window (the engine, the file, the
// set, the sidebar), the options bar in the sidebar's search-bar slot, the counter inside the search
// field, and the result rows lent to the sidebar's list. It takes the engine's "searchResults" and
// "searchProgress" and serves Find…, Find Next, Find Previous and Search for Selected Text.
//
// One per document window, made after its panes and released before them. Main thread only; engine
// answers hold the window weakly.
#include <gtkmm.h>

#include <memory>
#include <vector>

#include "app/navigation/SidebarController.hpp"
#include "core/document/MessageRouter.hpp"
#include "core/search/SearchController.hpp"

namespace quova {

class Doc;
class ListAlert;
class SearchHeaderCell;
class SearchHitCell;
class SearchOptionsBar;
class SetSearch;

class DocSearch : public SearchController::Host, public SidebarSearchSource {
 public:
  explicit DocSearch(Doc& doc);
  ~DocSearch() override;
  DocSearch(const DocSearch&) = delete;
  DocSearch& operator=(const DocSearch&) = delete;

  SearchController& controller() { return controller_; }
  SetSearch& setSearch() { return *setSearch_; }
  SearchOptionsBar& bar() { return *bar_; }
  Gtk::Label& counter() { return counter_; }

  // Find…: the sidebar shows, the bar with it, and the search field takes the keyboard.
  void focus();
  // Find Next and Find Previous: false with nothing to step through.
  bool step(int delta);
  // Search for Selected Text.
  void searchFor(const std::string& query);
  // The capture aid: 1.6 s later, searches for `query` as the environment asks (SearchCapture) and
  // shows the hit it names. The environment is read now.
  void screenshotAid(const std::string& query);
  // The capture aid's check of the visual search: the pane shows in visual mode with its options, and
  // 0.4 s later the options bar is audited as the dialog "visualsearch".
  void auditVisual();

  // The host.
  void search(const std::string& query, const Json& options,
              std::function<void(std::optional<Json>, std::optional<std::string>)> done) override;
  void call(const std::string& js) override;
  void searchSet(const std::string& query, const Json& options) override;
  std::optional<std::string> openKey() const override;
  bool isSet() const override;
  bool isSetFile(const std::string& key) const override;
  bool dirty() const override;
  void save(std::function<void(bool)> done) override;
  void open(const std::string& key, std::function<void()> opened) override;
  SearchController::Scope listScope() const override;
  void setListScope(SearchController::Scope scope) override;
  const DefaultsAccess& defaults() const override;
  bool devMode() const override;
  std::string fieldText() const override;
  void setFieldText(const std::string& text) override;
  void showResults(bool shown) override;
  void refreshResults() override;
  void selectRow(std::size_t row) override;
  void setCount(const std::string& text) override;
  void showBar(bool shown) override;
  void syncBar() override;
  void replaceInMarkups(const std::string& query, const std::string& replacement, const Json& options,
                        SearchController::EngineAnswer done) override;
  void ask(const SearchController::Question& question, SearchController::Answer done) override;
  void beep() override;
  void focusField() override;
  void pageAsync(const std::string& script, const Json& arguments, SearchController::EngineAnswer done) override;

  // For tests: the alert the find pane shows (none when none is open), and its text field.
  ListAlert* alert() { return alert_.get(); }
  Gtk::Entry* alertField() { return alertField_; }

  // The sidebar's source.
  long long rowCount() const override;
  std::string statusText() const override;
  int height(long long row) const override;
  Gtk::Widget* view(long long row, Gtk::Widget* reuse) override;
  bool selectable(long long row) const override;
  void activate(long long row, bool keyboard) override;

 private:
  Doc& doc_;
  SearchController controller_;
  std::unique_ptr<SearchOptionsBar> bar_;
  Gtk::Label counter_;
  std::vector<Subscription> messages_;
  std::unique_ptr<SetSearch> setSearch_;
  // Result cells a row gave up for one of the other kind, kept for the next row of their kind.
  static constexpr std::size_t kSpareCells = 200;
  std::vector<SearchHeaderCell*> spareHeaders_;
  std::vector<SearchHitCell*> spareHits_;
  std::unique_ptr<ListAlert> alert_;
  Gtk::Entry* alertField_ = nullptr;
  Lifetime lifetime_;
};

}  // namespace quova
