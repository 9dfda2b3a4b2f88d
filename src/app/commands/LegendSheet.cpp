/*
 * Builds the Insert Legend sheet, runs it and sends the chosen options to the engine in one script
 * call. show() fills a shared Form from the stored last options, then from a template if one is
 * picked or locked; when the sheet ends, the same Form is read back into a record, which is stored
 * and sent. The open sheet sits in one static pointer that its own end handler empties.
 */
#include "app/commands/LegendSheet.hpp"

#include <glib.h>
#include <glibmm/main.h>

#include <memory>

#include "app/commands/PopUpChoice.hpp"
#include "app/commands/WindowCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/shell/AppServices.hpp"
#include "core/commands/LegendInsert.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/inspector/Legend.hpp"
#include "core/standards/Standards.hpp"

namespace quova::LegendSheet {

namespace {

// One pointer for the whole process, not one for each window; null once a sheet has ended.
std::unique_ptr<ListAlert> shown;

// Plain pointers to managed widgets, which belong to the sheet's widget tree. A Form may outlive
// them through the handlers that share it, so it may be used only while the sheet exists.
struct Form {
  Gtk::Entry* title = nullptr;
  PopUpChoice* group = nullptr;
  PopUpChoice* scope = nullptr;
  std::vector<Gtk::CheckButton*> columns;

  // Columns match by position, and check boxes beyond the record's list keep their state. An index
  // that choose() refuses leaves the earlier choice standing.
  void load(const LegendInsert::Controls& c) {
    title->set_text(c.title);
    group->choose(c.group);
    scope->choose(c.scope);
    for (std::size_t i = 0; i < columns.size() && i < c.columns.size(); ++i) columns[i]->set_active(c.columns[i]);
  }
  LegendInsert::Controls read() const {
    LegendInsert::Controls c{title->get_text(), group->selectedIndex().value_or(0), scope->selectedIndex().value_or(0), {}};
    for (auto* box : columns) c.columns.push_back(box->get_active());
    return c;
  }
};

template <class Table>
std::vector<PopUpChoice::Item> itemsOf(const Table& table) {
  std::vector<PopUpChoice::Item> items;
  for (const auto& e : table) items.push_back({e.title, e.key, true});
  return items;
}

Gtk::Label* labelFor(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(1);
  return label;
}

}  // namespace

ListAlert* current() { return shown.get(); }

void show(Doc& doc) {
  if (!doc.url() || doc.showsSheet()) return;
  auto& store = FileSettingsStore::standard();
  auto form = std::make_shared<Form>();
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_row_spacing(8);
  grid->set_column_spacing(8);

  form->title = Gtk::make_managed<Gtk::Entry>();
  form->title->set_size_request(220, -1);
  form->title->set_hexpand(true);
  form->group = Gtk::make_managed<PopUpChoice>(itemsOf(Legend::groups()), 0);
  form->group->setAccessibleLabel("Group by");
  form->scope = Gtk::make_managed<PopUpChoice>(itemsOf(Legend::scopes()), 0);
  form->scope->setAccessibleLabel("Scope");
  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
  Gtk::Box* line = nullptr;
  for (std::size_t i = 0; i < Legend::columns().size(); ++i) {
    // Three check boxes to a row: seven columns would start rows at 0, 3 and 6, the last with one
    // box. Index 0 starts a row, so `line` is set before its first use.
    if (i % 3 == 0) {
      line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
      lines->append(*line);
    }
    auto* box = Gtk::make_managed<Gtk::CheckButton>(Legend::columns()[i].title);
    line->append(*box);
    form->columns.push_back(box);
  }
  // Has to follow the loop above, since load() sets just the check boxes already in the Form.
  form->load(LegendInsert::load(Legend::lastOptions(store)));

  int row = 0;
  // Shared with the chooser's handler, which runs long after show() has returned.
  const auto templates = std::make_shared<LegendInsert::Templates>(
      LegendInsert::templates(Standards::installed(), Standards::isLocked(StandardItem::legends)));
  if (!templates->list.empty()) {
    std::vector<PopUpChoice::Item> items;
    for (const auto& title : LegendInsert::templateTitles(*templates)) items.push_back({title, title, true});
    auto* chooser = Gtk::make_managed<PopUpChoice>(items, 0);
    chooser->setAccessibleLabel("Template");
    // Runs on a choice by the user, not for the initial item 0, because PopUpChoice's constructor
    // does not call onChoose. Until a template is picked, the last options stay in the form.
    chooser->onChoose = [form, templates, chooser] {
      if (const Json* t = LegendInsert::picked(*templates, chooser->selectedIndex().value_or(0))) form->load(LegendInsert::load(*t));
    };
    // Under a lock the first template replaces the last options and the fields are disabled. The
    // chooser itself stays usable, so another of the firm's templates can still be picked.
    if (templates->locked) {
      setTooltipText(*chooser, Standards::lockTip());
      form->load(LegendInsert::load(templates->list.front()));
      std::vector<Gtk::Widget*> held{form->title, form->group, form->scope};
      for (auto* box : form->columns) held.push_back(box);
      for (auto* w : held) {
        w->set_sensitive(false);
        setTooltipText(*w, Standards::lockTip());
      }
    } else {
      setTooltipText(*chooser, "The firm's legend templates (firm profile)");
    }
    // The row number moves on with the second cell of each line, so Title lands in row 1 below a
    // template chooser and in row 0 without one.
    grid->attach(*labelFor("Template:"), 0, row);
    grid->attach(*chooser, 1, row++);
  }
  grid->attach(*labelFor("Title:"), 0, row);
  grid->attach(*form->title, 1, row++);
  grid->attach(*labelFor("Group by:"), 0, row);
  grid->attach(*form->group, 1, row++);
  grid->attach(*labelFor("Scope:"), 0, row);
  grid->attach(*form->scope, 1, row++);
  auto* columnsLabel = labelFor("Columns:");
  columnsLabel->set_valign(Gtk::Align::START);
  grid->attach(*columnsLabel, 0, row);
  grid->attach(*lines, 1, row++);

  shown = std::make_unique<ListAlert>(&doc.window(), "Insert Legend",
                                      "A table of the markups by subject (or status, author, layer) with their counts and "
                                      "measurement totals, placed at the top right of the sheet. It updates as the markups change.",
                                      grid, std::vector<std::string>{"Insert", "Cancel"}, 1);
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  shown->onEnd = [weak, form](int response) {
    // Read before the sheet is let go, because the Form points at its widgets.
    const Json record = LegendInsert::record(form->read());
    // The sheet is destroyed from the idle loop, since this handler is a member of it and is still
    // running. `shown` is empty at once. The shared_ptr makes the lambda copyable, which the
    // signal's slot needs.
    Glib::signal_idle().connect_once([old = std::shared_ptr<ListAlert>(std::move(shown))] {});
    auto d = weak.lock();
    // Cancel leaves the stored last options as they were.
    if (response != ListAlert::first || !d) return;
    Legend::setLastOptions(FileSettingsStore::standard(), record, d->app().devMode());
    d->call("window.quova.insertLegend(" + Doc::json(record) + ")");
  };
  shown->begin();
  form->title->grab_focus();
}

void screenshotAid(Doc& doc) {
  if (!g_getenv("QUOVA_SCREENSHOT_LEGEND") || !doc.app().args().has("--screenshot")) return;
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  Glib::signal_timeout().connect_once([weak] {
    if (auto d = weak.lock()) show(*d);
  }, 2500);
}

}  // namespace quova::LegendSheet

namespace quova {

void WindowCommands::insertLegend() { LegendSheet::show(doc_); }

}  // namespace quova
