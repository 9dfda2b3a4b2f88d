// The Markups List's developer checks that time or audit the pane itself: the reload and totals
// benches and the loading audit. The reports they read from the rows are in core/markups/ListChecks.
#include <cstdio>

#include "app/foundation/WidgetCapture.hpp"
#include "app/markups/ListFilterMenu.hpp"
#include "app/markups/ListViewsMenu.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "core/devtools/BenchLine.hpp"
#include "core/markups/ListChecks.hpp"
#include "platform/glib/GLibPtr.hpp"

namespace quova {

Json MarkupsListController::groupHeaderReport() const { return ListChecks::groupHeaderReport(model_); }

// Lays the table out and draws it at once, as the next frame would: a timed step then includes what
// the user waits for before the rows show.
void MarkupsListController::settleTable() {
  GtkWidget* table = GTK_WIDGET(table_->gobj());
  const int width = gtk_widget_get_width(table);
  const int height = gtk_widget_get_height(table);
  if (!gtk_widget_get_mapped(table) || width <= 0 || height <= 0) return;
  int least = 0, natural = 0;
  gtk_widget_measure(table, GTK_ORIENTATION_HORIZONTAL, -1, &least, &natural, nullptr, nullptr);
  gtk_widget_measure(table, GTK_ORIENTATION_VERTICAL, width, &least, &natural, nullptr, nullptr);
  GtkAllocation place;
  gtk_widget_get_allocation(table, &place);
  gtk_widget_size_allocate(table, &place, -1);
  GObjectPtr<GdkPaintable> picture(gtk_widget_paintable_new(table));
  GtkSnapshot* snapshot = gtk_snapshot_new();
  gdk_paintable_snapshot(picture.get(), snapshot, width, height);
  if (GskRenderNode* node = gtk_snapshot_free_to_node(snapshot)) gsk_render_node_unref(node);
}

Json MarkupsListController::benchReloads(const std::vector<Json>& markups) {
  const std::string sort = model_.sortKey();
  const bool groups = model_.showGroups();
  Json report = {{"rows", model_.all().size()}};
  auto timed = [&](const char* key, auto&& step) {
    const double start = BenchLine::now();
    step();
    settleTable();
    report[key] = BenchLine::ms(start);
  };
  timed("bySubjectMs", [&] { setSortForCheck("subject", true); });
  report["groups"] = model_.groups().size();
  timed("sameInputMs", [&] { setMarkups(markups, pageLabels_, columns_, documentPath_, ListChange::everything()); });
  timed("filterMs", [&] { setFilterForCheck("door"); });
  timed("clearFilterMs", [&] { setFilterForCheck(""); });
  timed("bySheetMs", [&] { setSortForCheck("page", model_.showGroups()); });
  timed("inOrderMs", [&] { setSortForCheck("order", false); });
  setSortForCheck(sort, groups);
  return report;
}

void MarkupsListController::benchTotals(std::function<void(Json report)> done) {
  const std::string sort = model_.sortKey();
  const bool groups = model_.showGroups();
  setSortForCheck("subject", true);
  Glib::signal_timeout().connect_once(
      lifetime_.guard([this, sort, groups, done = std::move(done)] {
        const auto bench = ListChecks::totalsBench(model_);
        const double start = BenchLine::now();
        auto answered = lifetime_.guard([this, sort, groups, done, start, ids = bench.ids, n = bench.groups](Json) {
          const Json report = {{"ms", BenchLine::ms(start)}, {"ids", ids}, {"groups", n}};
          setSortForCheck(sort, groups);
          done(report);
        });
        if (bench.fileBatches && setTotals) setTotals(*bench.fileBatches, answered);
        else if (totals && !bench.batches.empty()) totals(bench.batches, answered);
        else answered(Json::array());
      }),
      1000);
}

void MarkupsListController::auditLoading() {
  setLoading(std::pair<std::int64_t, std::int64_t>{3000, 12000});
  const std::string line = ListChecks::loadingFooterLine(footerAx_.first, footerAx_.second, std::string(totalsLabel_.get_text()));
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

// The Views submenu pops up on its own under the actions button (the button's menu for a moment); the
// Filter menu opens from its button with Measurements Only ticked, so that it shows a tick.
void MarkupsListController::showMenuForCapture(bool views, const std::string& path, std::function<void()> done) {
  if (!view_ || !view().get_root()) {
    if (done) done();
    return;
  }
  Gtk::MenuButton& button = views ? actions_ : filterMenu().button();
  if (views) {
    viewsMenu().refill();
    actions_.set_menu_model(viewsMenu().submenu());
  } else {
    setRowFilters([](Json shown) {
      shown["measurementsOnly"] = true;
      return shown;
    });
  }
  button.popup();
  Glib::signal_timeout().connect_once(
      [this, witness = lifetime_.witness(), views, path, done] {
        if (witness) {
          Gtk::MenuButton& shownBy = views ? actions_ : filterMenu().button();
          auto* menu = shownBy.get_popover();
          auto texture = menu && menu->get_mapped() ? WidgetCapture::texture(*menu) : nullptr;
          if (texture) {
            texture->save_to_png(path);  // a picture that cannot be written is not the menu's fault
            std::fprintf(stderr, "[screenshot] %s %dx%d\n", path.c_str(), texture->get_width(), texture->get_height());
          } else {
            std::fprintf(stderr, "[screenshot] %s: no menu window\n", views ? "viewsmenu" : "filtermenu");
          }
          shownBy.popdown();
          if (views) actions_.set_menu_model(actionsMenu_);
        }
        if (done) done();
      },
      1000);
}

}  // namespace quova
