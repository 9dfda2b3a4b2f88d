#include "app/devtools/QAShots.hpp"

#include <cmath>
#include <cstdio>

#include "app/chest/ToolChestCapture.hpp"
#include "app/commands/DocCommands.hpp"
#include "app/commands/DocHistory.hpp"
#include "app/commands/EditText.hpp"
#include "app/devtools/AXAudit.hpp"
#include "app/devtools/StandardsQA.hpp"
#include "app/doctools/PdfASheet.hpp"
#include "app/compare/CompareSetsDialog.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/links/DocLinkEditing.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/print/DocPrint.hpp"
#include "app/profiles/ProfilesMenu.hpp"
#include "app/search/DocSearch.hpp"
#include "app/sets/SetRenaming.hpp"
#include "app/spaces/DocSpaces.hpp"
#include "app/sync/SyncSheets.hpp"
#include "core/foundation/Settings.hpp"
#include "core/sets/WindowSet.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/SnapBand.hpp"
#include "app/inspector/InspectorController.hpp"
#include "app/layout/DetachedPanels.hpp"
#include "app/revisions/DocRevisions.hpp"
#include "app/layout/ToolPalette.hpp"
#include "app/settings/SettingsWindow.hpp"
#include "app/layout/OptionsBar.hpp"
#include "app/layout/ToolbarView.hpp"
#include "app/navigation/FilmstripController.hpp"
#include "app/pagetools/PageToolsCapture.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/devtools/QAShotsPlan.hpp"
#include "core/foundation/FormStyle.hpp"
#include "core/layout/DetachedSections.hpp"

namespace quova::QAShots {

namespace {
void reportCapture(const std::string& path,
                   const std::expected<std::pair<int, int>, ScreenshotRun::CaptureFailure>& size) {
  if (size)
    std::fprintf(stderr, "[screenshot] %s %dx%d\n", path.c_str(), size->first, size->second);
  else
    std::fprintf(stderr, "[screenshot] %s %s\n", path.c_str(),
                 size.error() == ScreenshotRun::CaptureFailure::Write ? "write failed" : "capture failed");
}
}  // namespace

void capture(Gtk::Window* window, const std::string& path) {
  if (!window) {
    std::fprintf(stderr, "[screenshot] %s capture failed\n", path.c_str());
    return;
  }
  reportCapture(path, ScreenshotRun::capture(*window, path));
}

std::string picturePath(const std::string& out, const std::string& suffix) {
  std::string result;
  const std::string png = ".png";
  size_t from = 0;
  for (size_t at = out.find(png); at != std::string::npos; at = out.find(png, from)) {
    result.append(out, from, at - from).append("-" + suffix + png);
    from = at + png.size();
  }
  // A path without ".png" keeps its name and gets the suffix, never the capture's own file.
  if (from == 0) return out + "-" + suffix + png;
  return result.append(out, from);
}

}  // namespace quova::QAShots

namespace quova::QAShots {

namespace {

void qashotsPrint(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

void qashotsAfter(double seconds, std::weak_ptr<Doc> weak, std::function<void(Doc&)> step) {
  Glib::signal_timeout().connect_once(
      [weak, step = std::move(step)] {
        if (auto d = weak.lock()) step(*d);
      },
      static_cast<unsigned>(std::lround(seconds * 1000)));
}

// Ids whose feature runs its own aid from the start; true when one took the id.
bool qashotsOwnAid(const std::shared_ptr<Doc>& doc, const std::string& id, const std::string& out) {
  if (PdfASheet::captureAid(doc, id, out)) return true;
  if (id == "snap" || id == "snapmenu") {
    auto written = ScreenshotRun::holdQuitUntilDone();
    if (SnapBand::dialogAid(doc->view(), id, out, written)) return true;
    written();  // no menu to picture: nothing to wait for
  }
  if (EditText::dialogAid(doc, id)) return true;
  // The Markups List's own aid shows the list in its loading state (ListCaptureAid).
  return id == "markupsloading";
}

// Runs a command of the menu bar as its item does.
bool qashotsRunAction(AppDelegate& app, const char* command) {
  auto* bar = app.menus().bar();
  auto action = bar ? bar->action(command) : nullptr;
  if (!action || !action->get_enabled()) return false;
  action->activate();
  return true;
}

// Dialog ids that their menu command opens.
constexpr std::pair<std::string_view, const char*> kQashotsCommandIds[] = {
    {"about", "showAbout"},           {"newsequence", "newSequence"},   {"createstamp", "createStamp"},
    {"exportmarkups", "exportMarkups"}, {"ocr", "recognizeText"},      {"detectrevisions", "detectRevisions"},
    {"signdigitally", "signDigitally"}, {"signatures", "showSignatures"},
};

// The Markups List's Views or Filter menu: the list is shown first, the menu opens a moment later and
// pictures itself; the run waits for its picture.
void qashotsListMenu(Doc& doc, const std::string& id, const std::string& out) {
  if (!Settings::listVisible()) doc.layout().togglePanel(layout::Pane::list);
  // A window gone before its menu opened holds nothing.
  auto written = ScreenshotRun::holdQuitUntilDone(doc.weak_from_this());
  const bool views = id == "viewsmenu";
  const std::string path = picturePath(out, id);
  qashotsAfter(QAShotsPlan::kListMenuAfter, doc.weak_from_this(), [views, path, written](Doc& d) {
    d.list().showMenuForCapture(views, path, written);
  });
}

// The toolbar's More menu pictures itself a second after it opens; the run waits for it.
void qashotsMoreMenu(Doc& doc, const std::string& out) {
  if (!doc.toolbar().showMoreForCapture(picturePath(out, "moremenu"))) return;
  Glib::signal_timeout().connect_once(ScreenshotRun::holdQuitUntilDone(), 1300);
}

// The dialogs of other parts of the application, each opened as its menu item opens it (or in the state
// its picture shows); true when the id is one of them, whether or not it could open.
bool qashotsOpenFeature(Doc& doc, const std::string& id, const std::string& out) {
  if (id == "exportprofile") {
    ProfilesMenu::exportProfile();
    return true;
  }
  if (id == "joinserver") {
    SyncSheets::showJoin(doc);
    return true;
  }
  if (id == "spacesfromrooms") {
    doc.linkEditing().spaces().createFromRooms();
    return true;
  }
  if (id == "visualsearch") {
    doc.search().auditVisual();
    return true;
  }
  if (id == "viewsmenu" || id == "filtermenu") {
    qashotsListMenu(doc, id, out);
    return true;
  }
  if (id == "moremenu") {
    qashotsMoreMenu(doc, out);
    return true;
  }
  if (id == "renamefiles") {
    if (doc.set().folder()) SetRenaming::renameFiles(doc);
    else qashotsPrint(std::string(QAShotsPlan::kNoFolderToRename));
    return true;
  }
  if (id == "comparesets") {
    CompareSetsDialog::show(doc, QAShotsPlan::compareSetsPrevious(doc.set().folder(), doc.url(),
                                                                  std::filesystem::path(g_get_tmp_dir())));
    return true;
  }
  if (id == "print" || id == "printset") {
    const bool set = id == "printset";
    doc.print().showPrintSheet(std::nullopt, set);
    if (!doc.print().printSheet()) qashotsPrint(QAShotsPlan::nothingToPrintLine(set));
    return true;
  }
  // The title is only audited, at the capture step.
  return id == "title";
}

// The window title's audit: its title and accessible name, and the title label in the header bar.
void qashotsTitleAudit(Doc& doc) {
  QAShotsPlan::TitleFacts facts;
  auto& window = doc.window();
  facts.title = window.get_title();
  facts.accessibleTitle = axLabelOf(window).value_or(facts.title);
  if (doc.url()) facts.documentName = doc.url()->stem().string();
  auto& label = window.title().label();
  facts.labelIsElement = axExposedOf(label);
  facts.labelText = label.get_text();
  for (const auto& line : QAShotsPlan::titleAuditLines(facts)) qashotsPrint(line);
}

// The open step of the dialogs opened here; false for an id this build cannot open.
bool qashotsOpen(AppDelegate& app, Doc& doc, const std::string& id, const std::string& out) {
  if (qashotsOpenFeature(doc, id, out)) return true;
  if (id == "setscale") {
    doc.commands().showSetScale(std::nullopt, false);
    return true;
  }
  if (id == "calibrate") {
    // A 100-point line on the first sheet, one sheet of its size.
    doc.commands().calibrateDialog(0, Json::array({Json::array({0, 0}), Json::array({100, 0})}), 1);
    return true;
  }
  if (id == "askrev") {
    doc.revisions().askRevision("New Revision", "3", [](const Json&) {});
    return true;
  }
  if (id == "since") {
    DocHistory::askSince(doc, "Show Changes Since", std::nullopt, [](Doc&, double) {});
    return true;
  }
  for (const auto& [dialog, command] : kQashotsCommandIds)
    if (id == dialog) return qashotsRunAction(app, command);
  // The Profiles window's firm standard on a demo profile.
  if (id.starts_with("standards")) {
    StandardsQA::show(id);
    return true;
  }
  // The page tools' dialogs, each in the state its picture shows.
  return PageToolsCapture::showForCapture(doc, id);
}

QAShotsPlan::WindowFacts qashotsFacts(Gtk::Window& w, Doc& doc) {
  QAShotsPlan::WindowFacts f;
  f.visible = w.get_visible() && w.get_mapped();
  f.isDocument = &w == &doc.window();
  f.isPanel = Sheet::isPanel(w);
  // Attached to a window as its sheet; a dialog merely transient for the window stands on its own.
  f.hasParent = dynamic_cast<Sheet*>(&w) != nullptr;
  f.width = w.get_width();
  f.height = w.get_height();
  return f;
}

// The window's sheet, else the first other window wider than 200 points that is no panel: captured to
// the "sheet" path, audited, and closed.
void qashotsGeneralCapture(Doc& doc, const std::string& id, const std::string& out, int triesLeft = 25) {
  const std::string path = picturePath(out, "sheet");
  if (auto* shown = Sheet::shownBy(doc.window())) {
    // A loaded machine may show the sheet later than the capture's moment: it is pictured once it has
    // been laid out and drawn (5 s at most), and the run waits for it.
    const auto later = [&doc, &id, &out, triesLeft] {
      auto done = ScreenshotRun::holdQuitUntilDone(std::weak_ptr<const void>(doc.weak_from_this()));
      qashotsAfter(0.2, doc.weak_from_this(), [id, out, triesLeft, done](Doc& d) {
        qashotsGeneralCapture(d, id, out, triesLeft - 1);
        done();
      });
    };
    if ((!shown->get_mapped() || shown->get_width() <= 0) && triesLeft > 1) return later();
    auto size = ScreenshotRun::capture(*shown, path);
    // Mapped but not drawn yet: nothing to picture.
    if (!size && size.error() == ScreenshotRun::CaptureFailure::Capture && triesLeft > 1) return later();
    reportCapture(path, size);
    AXAudit::dialog(id, *shown);
    if (auto* sheet = dynamic_cast<Sheet*>(shown)) sheet->end(0);
    return;
  }
  auto windows = Gtk::Window::list_toplevels();
  std::vector<QAShotsPlan::WindowFacts> facts;
  for (auto* w : windows) facts.push_back(qashotsFacts(*w, doc));
  if (auto i = QAShotsPlan::generalWindow(facts)) {
    capture(windows[*i], path);
    AXAudit::dialog(id, *windows[*i]);
    windows[*i]->set_visible(false);
    return;
  }
  qashotsPrint(QAShotsPlan::nothingToCaptureLine(id));
}

// The About window: captured to the "sheet" path and closed, without an audit.
void qashotsAboutCapture(Doc& doc, const std::string& out) {
  auto windows = Gtk::Window::list_toplevels();
  std::vector<QAShotsPlan::WindowFacts> facts;
  for (auto* w : windows) facts.push_back(qashotsFacts(*w, doc));
  if (auto i = QAShotsPlan::aboutWindow(facts)) {
    capture(windows[*i], picturePath(out, "sheet"));
    windows[*i]->set_visible(false);
    return;
  }
  qashotsPrint(QAShotsPlan::nothingToCaptureLine("about"));
}

void qashotsGating(AppDelegate& app) {
  auto* bar = app.menus().bar();
  if (!bar) return;
  for (const auto& line : QAShotsPlan::gatingLines(AXAudit::menuFacts(*bar, bar->tree()))) qashotsPrint(line);
}

// The floating tool palette: shown at 2.4 s; without a chosen tool, "r" from the drawing at 3.0 s (GTK 4
// cannot post key events, so it goes to the tool-key handler as a key press would) and the bands' line
// at 3.5 s; its picture and audit at 3.6 s.
void qashotsToolPalette(AppDelegate& app, std::weak_ptr<Doc> weak, const std::string& out, const char* tool) {
  qashotsAfter(QAShotsPlan::kOpenAt, weak, [&app](Doc&) { app.setToolPalette(true); });
  if (!tool) {
    qashotsAfter(3.0, weak, [&app](Doc& d) {
      if (auto* web = d.web()) gtk_widget_grab_focus(GTK_WIDGET(web));
      app.handleToolShortcut(KeyPress{"r", 0}, d.window());
    });
    qashotsAfter(3.5, weak, [](Doc& d) {
      auto state = [](const Gtk::Widget& w) { return w.get_visible() ? "shown" : "hidden"; };
      qashotsPrint(std::string("[palette] toolbar ") + state(d.toolbar()) + ", options row " + state(d.optionsBar()) +
                   "; key R from the drawing: tool " + d.tool());
    });
  }
  const std::string name = tool ? "toolpalette-" + std::string(tool) : std::string("toolpalette");
  qashotsAfter(QAShotsPlan::kCaptureAt, weak, [out, name](Doc&) {
    Gtk::Window* panel = ToolPalette::exists() ? &ToolPalette::shared().window() : nullptr;
    capture(panel, picturePath(out, "toolpalette"));
    if (panel) AXAudit::dialog(name, *panel);
  });
}

// The Settings window: shown at 2.4 s, pictured, audited and closed at 3.6 s.
void qashotsSettings(AppDelegate& app, std::weak_ptr<Doc> weak, const std::string& out) {
  qashotsAfter(QAShotsPlan::kOpenAt, weak, [&app](Doc&) { qashotsRunAction(app, "showSettings"); });
  qashotsAfter(QAShotsPlan::kCaptureAt, weak, [out](Doc&) {
    auto* settings = SettingsWindow::existing();
    Gtk::Window* window = settings ? &settings->window() : nullptr;
    capture(window, picturePath(out, "settings"));
    if (!window) return;
    AXAudit::dialog("settings", *window);
    window->set_visible(false);
  });
}

// Detached sections: detached at 2.2 s; the panels' line and each panel's picture at 3.7 s.
void qashotsDetach(AppDelegate& app, std::weak_ptr<Doc> weak, const std::string& out, const std::vector<std::string>& raws) {
  qashotsAfter(QAShotsPlan::kDetachAt, weak, [&app, raws](Doc&) {
    for (const auto& raw : raws)
      if (auto section = layout::sectionFor(raw)) DetachedPanels::shared().setDetached(app, *section, true);
  });
  qashotsAfter(QAShotsPlan::kChromeAt, weak, [out, raws](Doc&) {
    qashotsPrint("[chrome] panels " + DetachedPanels::shared().description());
    for (const auto& raw : raws)
      if (auto section = layout::sectionFor(raw))
        capture(DetachedPanels::shared().panelWindow(*section), picturePath(out, raw));
  });
}

}  // namespace

std::vector<std::string> chromeLines(Doc& doc) {
  std::vector<std::string> lines;
  lines.push_back("[chrome] tool " + doc.tool() + " options " + doc.optionsBar().shownDescription());
  long top = 0;
  if (auto* web = doc.web()) {
    graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0), at;
    if (gtk_widget_compute_point(GTK_WIDGET(web), GTK_WIDGET(doc.window().gobj()), &origin, &at)) top = std::lround(at.y);
  }
  lines.push_back("[options] row " + doc.optionsBar().rowDescription() + " drawing top " + std::to_string(top) + " pt");
  auto& group = doc.toolbar().rowGroup();
  lines.push_back(std::string("[band] right-hand group ") +
                  (group.compact() ? "compact (zoom level and Fit only)" : "full") + " at " +
                  std::to_string(doc.statusBand().get_width()) + " pt");
  int shown = 0, hidden = 0;
  for (auto* c = group.get_first_child(); c; c = c->get_next_sibling()) (c->get_visible() ? shown : hidden) += 1;
  lines.push_back("[band] right-hand group cells: " + std::to_string(shown) + " shown, " + std::to_string(hidden) +
                  " hidden");
  lines.push_back("[strip] " + (doc.filmstrip().view().get_visible() ? doc.filmstrip().arrowsDescription()
                                                                      : std::string("hidden")));
  return lines;
}

void dialogAid(AppDelegate& app, const std::shared_ptr<Doc>& doc, const std::string& id, const std::string& out) {
  std::weak_ptr<Doc> weak = doc;
  qashotsAfter(QAShotsPlan::kOpenAt, weak, [&app, id, out](Doc& d) {
    if (!qashotsOpen(app, d, id, out)) qashotsPrint(QAShotsPlan::noDialogLine(id));
  });
  qashotsAfter(QAShotsPlan::kCaptureAt, weak, [id, out](Doc& d) {
    switch (QAShotsPlan::captureStep(id)) {
      case QAShotsPlan::CaptureStep::general: qashotsGeneralCapture(d, id, out); break;
      case QAShotsPlan::CaptureStep::about: qashotsAboutCapture(d, out); break;
      case QAShotsPlan::CaptureStep::standards: StandardsQA::capture(out, id); break;
      case QAShotsPlan::CaptureStep::nothing: break;
      case QAShotsPlan::CaptureStep::ownAudit:
        if (id == "title") qashotsTitleAudit(d);
        break;
      default: qashotsPrint(QAShotsPlan::nothingToCaptureLine(id)); break;
    }
  });
}

bool screenshotAid(AppDelegate& app, const std::shared_ptr<Doc>& doc, const std::string& out) {
  if (!doc) return false;
  const char* dialogVar = g_getenv("QUOVA_SCREENSHOT_DIALOG");
  const std::string id = dialogVar ? dialogVar : "";
  if (g_getenv("QUOVA_QA_GRID")) {
    qashotsPrint(FormStyle::pane().qaDescription());
    qashotsPrint(FormStyle::sheet().qaDescription());
  }
  std::weak_ptr<Doc> weak = doc;
  if (g_getenv("QUOVA_QA_GATING")) qashotsAfter(QAShotsPlan::kGatingAt, weak, [&app](Doc&) { qashotsGating(app); });
  const char* tool = g_getenv("QUOVA_SCREENSHOT_TOOL");
  if (tool) {
    const std::string chosen = tool;
    qashotsAfter(QAShotsPlan::kOpenAt, weak, [chosen](Doc& d) { d.commands().chooseTool(chosen, false); });
  }
  if (g_getenv("QUOVA_SCREENSHOT_TOOLPALETTE")) qashotsToolPalette(app, weak, out, tool);
  if (g_getenv("QUOVA_SCREENSHOT_SETTINGS")) qashotsSettings(app, weak, out);
  if (const char* detach = g_getenv("QUOVA_SCREENSHOT_DETACH")) qashotsDetach(app, weak, out, QAShotsPlan::detachSections(detach));
  if (g_getenv("QUOVA_QA_WIDTHS"))
    qashotsAfter(QAShotsPlan::kChromeAt, weak, [](Doc& d) { qashotsPrint("[qa-widths] " + d.inspector().qaRowWidths()); });
  auto chromeDone = ScreenshotRun::holdQuitUntilDone(weak);
  qashotsAfter(QAShotsPlan::kChromeAt, weak, [chromeDone](Doc& d) {
    for (const auto& line : chromeLines(d)) qashotsPrint(line);
    chromeDone();
  });
  // The Tool Chest's aid also answers its own variable, with or without a dialog id.
  if (ToolChestCapture::dialogAid(doc, id, out)) return true;
  if (!dialogVar) return false;
  if (qashotsOwnAid(doc, id, out)) return true;
  dialogAid(app, doc, id, out);
  return true;
}

}  // namespace quova::QAShots
