/*
 * Runs the tool chest captures a screenshot run can ask for, and keeps the run from quitting until
 * they end. dialogAid picks the capture by id, sets the shared flag chestCapturing and starts a
 * chain of main-loop timeouts: wait for the document, open the window, give it time to draw, then
 * print and save. Each step looks the document or window up again, since either may have gone
 * between timeouts.
 */
#include "app/chest/ToolChestCapture.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/chest/ToolChestWindow.hpp"
#include "app/chest/ToolSetImporter.hpp"
#include "app/devtools/QAShots.hpp"
#include "core/devtools/AXAudit.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/document/Doc.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/foundation/Settings.hpp"

namespace quova {

namespace {
// Polled by the predicate given to holdQuitWhile. A step that ends a capture, early or not, has to
// clear it, or the run would go on waiting.
bool chestCapturing = false;

void chestCaptureProjectMenu(std::string out);

void chestCaptureWhenRead(std::weak_ptr<Doc> weak, std::string out, int triesLeft, bool project) {
  auto doc = weak.lock();
  if (!doc) {
    chestCapturing = false;
    return;
  }
  // Tries again every 100 ms until the page is ready, has pages and has a model revision. Starting
  // from 200 tries that is 199 waits, about 20 seconds. The last try goes on whether or not the
  // document is ready.
  if (!(doc->isReady() && doc->pageCount() > 0 && doc->mirror().modelRev().has_value()) && triesLeft > 1) {
    Glib::signal_timeout().connect_once(
        [weak, out, triesLeft, project] { chestCaptureWhenRead(weak, out, triesLeft - 1, project); }, 100);
    return;
  }
  auto capture = [out, project] {
    if (project) {
      Glib::signal_timeout().connect_once([out] { chestCaptureProjectMenu(out); }, 300);
      return;
    }
    Glib::signal_timeout().connect_once(
        [out] {
          if (auto* window = ToolChestWindow::open()) {
            // What the picture shows, for the run's checks: the sets in order and the selected row.
            std::string sets;
            for (const auto& set : window->model().sets()) sets += (sets.empty() ? "" : ", ") + ToolChestModel::title(*set);
            std::fprintf(stderr, "[toolchest] sets %s selected %s\n", sets.c_str(),
                         window->detailTitle().get_text().c_str());
            QAShots::capture(&window->sheet(), QAShots::picturePath(out, "toolchest"));
          }
          chestCapturing = false;
        },
        1200);
  };
  // Read before the window is shown: an empty stored chest means the window is filled from the
  // markups first, so the capture has to wait for onDemoFilled instead of starting at once.
  const bool fills = Settings::toolChest().empty();
  ToolChestWindow::show(*doc, true);
  auto* window = ToolChestWindow::open();
  if (!window) {
    chestCapturing = false;
    return;
  }
  if (fills)
    window->onDemoFilled = capture;
  else
    capture();
}

// The Project Tools pull-down of a demo window whose document stands for one connected to a sample
// project that shares two tools: each item printed with its state and tooltip (the audit), then the
// pull-down's picture.
void chestCaptureProjectMenu(std::string out) {
  auto* window = ToolChestWindow::open();
  if (!window) {
    chestCapturing = false;
    return;
  }
  window->showProject("Sample Project", {Json{{"name", "Partition"}, {"type", "polyline"}, {"set", "Walls"}},
                                         Json{{"name", "Door tag"}, {"type", "cloud"}}});
  // Selected before the pull-down opens, because fillProjectMenu makes its items from the current
  // selection.
  window->select(window->model().firstTool());
  window->projectButton().popup();
  Glib::signal_timeout().connect_once(
      [out] {
        if (auto* window = ToolChestWindow::open()) {
          auto& menu = window->projectMenu();
          // The pull-down's buttons are its items; its note is a disabled item; a section's heading
          // is no item.
          std::vector<AXAudit::MenuItemFacts> items;
          // Sorts the rows by widget type. A button gives an enabled item if it is sensitive, a
          // plain label gives a disabled one, and a label with the dim-label class, such as
          // "Remove from Project Tools", matches no branch and is skipped.
          for (auto* row = menu.get_first_child(); row; row = row->get_next_sibling()) {
            AXAudit::MenuItemFacts item;
            if (auto* button = dynamic_cast<Gtk::Button*>(row)) item.title = button->get_label();
            else if (auto* label = dynamic_cast<Gtk::Label*>(row); label && !label->has_css_class("dim-label"))
              item.title = label->get_text();
            else if (dynamic_cast<Gtk::Separator*>(row)) item.separator = true;
            else continue;
            item.hidden = !row->get_visible();
            item.enabled = row->get_sensitive() && dynamic_cast<Gtk::Button*>(row) != nullptr;
            item.hasTip = !row->get_tooltip_text().empty();
            items.push_back(std::move(item));
          }
          for (const auto& line : AXAudit::menuLines("toolchest project tools", items))
            std::fprintf(stderr, "%s\n", line.c_str());
          // The box isn't necessarily the popover's direct child, so the search climbs until it
          // meets a Gtk::Popover or runs out of parents.
          auto* popover = menu.get_parent();
          while (popover && !dynamic_cast<Gtk::Popover*>(popover)) popover = popover->get_parent();
          const std::string path = QAShots::picturePath(out, "toolchestproject");
          if (popover && popover->get_mapped() && WidgetCapture::savePng(*popover, path))
            std::fprintf(stderr, "[screenshot] %s %dx%d\n", path.c_str(), popover->get_width(), popover->get_height());
          else
            std::fprintf(stderr, "[screenshot] toolchestproject: no menu window\n");
          window->projectButton().popdown();
        }
        chestCapturing = false;
      },
      1000);
}

// The import of the tool set QUOVA_TOOLSET_FILE names, as Import Bluebeam Tool Set… runs it once the
// file is chosen, timed to its question: "[toolset] question after <ms> ms: <question>".
void chestTimeToolSetImport(std::weak_ptr<Doc> weak, std::string file, int triesLeft) {
  auto doc = weak.lock();
  if (!doc) {
    chestCapturing = false;
    return;
  }
  // The same polling with a wider limit: 600 tries make 599 waits, about a minute. No model
  // revision is needed here.
  if (!(doc->isReady() && doc->pageCount() > 0) && triesLeft > 1) {
    Glib::signal_timeout().connect_once([weak, file, triesLeft] { chestTimeToolSetImport(weak, file, triesLeft - 1); }, 100);
    return;
  }
  // The clock starts after the waiting, so the time printed leaves out the loading of the
  // document.
  const auto started = std::chrono::steady_clock::now();
  ToolSetImporter::importToolSets(*doc, {std::filesystem::path(file)}, [started](ToolSetImportResult result) {
    const auto question = ToolSetImport::question(result);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    std::fprintf(stderr, "[toolset] question after %lld ms: %s\n", static_cast<long long>(ms.count()),
                 question.title.c_str());
    chestCapturing = false;
  });
}

}  // namespace

bool ToolChestCapture::dialogAid(std::weak_ptr<Doc> doc, const std::string& id, const std::string& out) {
  if (id == "toolsetimport") {
    const char* file = g_getenv("QUOVA_TOOLSET_FILE");
    // Without a file the flag stays false, so the hold below doesn't delay the run.
    chestCapturing = file != nullptr;
    if (!file) std::fprintf(stderr, "[toolset] QUOVA_TOOLSET_FILE names no file\n");
    else chestTimeToolSetImport(std::move(doc), file, 600);
    ScreenshotRun::holdQuitWhile([] { return chestCapturing; });
    return true;
  }
  if (id == "toolchestproject") {
    chestCapturing = true;
    ScreenshotRun::holdQuitWhile([] { return chestCapturing; });
    chestCaptureWhenRead(std::move(doc), out, 200, true);
    return true;
  }
  // The variable alone is enough: when it is set, an id other than the two handled above also gets
  // the tool chest picture. False tells the caller that no capture was started.
  if (id != "toolchest" && !g_getenv("QUOVA_SCREENSHOT_CHEST")) return false;
  chestCapturing = true;
  ScreenshotRun::holdQuitWhile([] { return chestCapturing; });
  chestCaptureWhenRead(std::move(doc), out, 200, false);
  return true;
}

}  // namespace quova
