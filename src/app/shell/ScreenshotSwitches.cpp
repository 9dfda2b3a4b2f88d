#include "app/shell/ScreenshotSwitches.hpp"

#include <cstdio>

#include "app/devtools/QAShots.hpp"
#include "app/document/Doc.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/navigation/BookmarksPane.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "app/layout/ToolPalette.hpp"
#include "core/foundation/Settings.hpp"
#include "core/shell/LaunchPlan.hpp"
#include "core/shell/ScreenshotSwitches.hpp"
#include "platform/glib/Environment.hpp"

namespace quova::ScreenshotSwitches {

namespace {

template <class Work>
void after(unsigned ms, std::weak_ptr<Doc> doc, Work work) {
  Glib::signal_timeout().connect_once(
      [doc, work] {
        if (auto d = doc.lock()) work(*d);
      },
      ms);
}

// The sidebar's rename as it stands: for "renamed", asked again every 100 ms (`left` times more, the
// drawing given the focus again meanwhile) until the edit has ended and the engine has the name.
void tellRename(Doc& d, const std::string& value, int left) {
  const auto& pages = d.mirror().pages();
  const auto label = pages.size() > 1 ? json::str(pages[1], "label") : std::nullopt;
  const bool ended = !d.sidebar().renaming() && label == "A-201 Second Floor";
  if (value == "renamed" && !ended && left > 0) {
    if (d.sidebar().renaming() && d.web()) gtk_widget_grab_focus(GTK_WIDGET(d.web()));
    after(100, d.weak_from_this(), [value, left](Doc& d) { tellRename(d, value, left - 1); });
    return;
  }
  std::fprintf(stderr, "[screenshot] sidebar %s renaming %s sheet 2 %s\n", value.c_str(),
               d.sidebar().renaming() ? "on" : "off", Json(label.value_or("")).dump().c_str());
}

void revealSubjects(const std::shared_ptr<Doc>& doc, const std::string& value) {
  const auto subjects = listOf(value);
  for (std::size_t k = 0; k < subjects.size(); ++k) {
    // The run ends only once each subject has been told of.
    auto told = ScreenshotRun::holdQuitUntilDone(std::weak_ptr<const void>(doc));
    after(selectDelayMs(k), doc, [subject = subjects[k], told](Doc& d) {
      const auto id = firstWithSubject(d.mirror().markups(), subject);
      if (!id) {
        std::fprintf(stderr, "[screenshot] no markup with subject %s\n", subject.c_str());
        told();
        return;
      }
      d.call("window.quova.reveal(" + Doc::json(Json::array({*id})) + ")");
      // What the drawing holds selected once the reveal is through.
      after(500, d.weak_from_this(), [subject, id = *id, told](Doc& d) {
        std::fprintf(stderr, "[screenshot] revealed %s %s selected %s\n", subject.c_str(), id.c_str(),
                     Json(d.selection()).dump().c_str());
        told();
      });
    });
  }
}

void selectText(const std::shared_ptr<Doc>& doc, long long lastRun) {
  after(2500, doc, [lastRun](Doc& d) {
    d.pageAsync(selectTextScript(lastRun), Json::object(), [](std::optional<Json> value, std::optional<std::string> error) {
      if (error) std::fprintf(stderr, "[screenshot] text not selected: %s\n", error->c_str());
      else std::fprintf(stderr, "[screenshot] text selected %s\n", Json(value.value_or(Json(""))).dump().c_str());
    });
  });
}

void sidebar(const std::shared_ptr<Doc>& doc, const std::string& value) {
  after(2500, doc, [value](Doc& d) {
    // The left panel is shown for the picture, where the sheets sit at the bottom too; the steps
    // follow once it is in place.
    d.layout().slideLeft(true);
    const bool bookmarks = value == "bookmarks" || value == "bookmarks-add";
    if (!bookmarks && !value.starts_with("rename")) return;
    d.sidebar().showMode(bookmarks ? SidebarMode::bookmarks : SidebarMode::sheets);
    after(400, d.weak_from_this(), [value, bookmarks](Doc& d) {
      SidebarController& bar = d.sidebar();
      if (bookmarks) {
        BookmarksPane& pane = bar.bookmarksPane();
        const long long before = pane.rowCount();
        if (value == "bookmarks") {
          pane.selectRow(2);
        } else {
          pane.selectRow(1);
          pane.addBookmark(true);
        }
        after(500, d.weak_from_this(), [before, value](Doc& d) {
          std::fprintf(stderr, "[screenshot] sidebar %s rows %lld then %lld\n", value.c_str(), before,
                       d.sidebar().bookmarksPane().rowCount());
        });
        return;
      }
      bar.beginRename(1);
      // The field takes the focus on the next turn; the name is typed once it has.
      after(200, d.weak_from_this(), [value](Doc& d) {
        Gtk::Entry* field = d.sidebar().renameField();
        if (!field) {
          std::fputs("[screenshot] no second sheet to rename\n", stderr);
          return;
        }
        field->set_text("A-201 Second Floor");
        field->set_position(-1);
        // "renamed" ends the edit as a click into the drawing does.
        if (value == "renamed" && d.web()) gtk_widget_grab_focus(GTK_WIDGET(d.web()));
        // Told once the edit has ended and the engine has the name (up to 10 s on a loaded machine), or,
        // while the edit goes on, after 600 ms.
        after(600, d.weak_from_this(), [value](Doc& d) { tellRename(d, value, 94); });
      });
    });
  });
}

void list(const std::shared_ptr<Doc>& doc, const std::string& sort) {
  after(2500, doc, [sort](Doc& d) {
    MarkupsListController& list = d.list();
    list.setSort(sort);
    if (auto filter = environmentVariable("QUOVA_LIST_FILTER")) list.setFilterForCheck(*filter);
    if (auto titles = environmentVariable("QUOVA_LIST_COLLAPSE")) list.collapse(listOf(*titles));
    std::fprintf(stderr, "[list] table %s\n", list.tableReport().dump().c_str());
    if (auto csv = environmentVariable("QUOVA_LIST_CSV")) {
      auto written = ScreenshotRun::holdQuitUntilDone(std::weak_ptr<const void>(d.shared_from_this()));
      list.writeCSV(*csv, [path = *csv, written](std::optional<std::string> error) {
        if (error) std::fprintf(stderr, "[list] csv %s failed: %s\n", path.c_str(), error->c_str());
        else std::fprintf(stderr, "[list] csv %s\n", path.c_str());
        written();
      });
    }
  });
}

void paletteCycle(AppDelegate& app, const std::shared_ptr<Doc>& doc, const std::string& out) {
  AppDelegate* delegate = &app;
  // The user's choice of the palette stands after the run.
  const bool shownBefore = Settings::toolPaletteVisible();
  after(2000, doc, [delegate, out](Doc& d) {
    QAShots::capture(&d.window(), QAShots::picturePath(out, "before"));
    delegate->setToolPalette(true);
    std::fprintf(stderr, "[screenshot] palette %s\n", ToolPalette::shared().visible() ? "shown" : "not shown");
  });
  auto hidden = ScreenshotRun::holdQuitUntilDone();
  after(3000, doc, [delegate, shownBefore, hidden](Doc&) {
    delegate->setToolPalette(false);
    Settings::setToolPaletteVisible(shownBefore);
    std::fprintf(stderr, "[screenshot] palette %s\n", ToolPalette::shared().visible() ? "still shown" : "hidden");
    hidden();
  });
}

}  // namespace

void start(AppDelegate& app, const std::shared_ptr<Doc>& doc, const std::string& out) {
  if (auto value = environmentVariable("QUOVA_SCREENSHOT_SELECT")) revealSubjects(doc, *value);
  if (auto value = environmentVariable("QUOVA_SCREENSHOT_TEXT"))
    if (auto n = parseLaunchInteger(*value)) selectText(doc, *n);
  if (auto value = environmentVariable("QUOVA_SCREENSHOT_SIDEBAR")) sidebar(doc, *value);
  if (auto value = environmentVariable("QUOVA_LIST_SORT")) list(doc, *value);
  if (environmentVariable("QUOVA_PALETTE_CYCLE")) paletteCycle(app, doc, out);
}

}  // namespace quova::ScreenshotSwitches
