#include "app/devtools/StandardsQA.hpp"

#include <glib.h>
#include <glibmm/main.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/devtools/AXAudit.hpp"
#include "app/devtools/QAShots.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/profiles/AppProfileHost.hpp"
#include "app/profiles/ManageProfilesWindow.hpp"
#include "app/profiles/StandardItemEditor.hpp"
#include "app/profiles/StandardsSection.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/devtools/StandardsQADemo.hpp"
#include "core/profiles/Profiles.hpp"

namespace quova::StandardsQA {

namespace {

namespace fs = std::filesystem;

// The library folder of this run: the one QUOVA_PROFILES_DIR names, else a private folder made once
// for the process. False when no private folder can be made (nothing is then written anywhere).
bool stdQaLibraryReady() {
  std::string why;
  if (Profiles::usePrivateDirectory(std::string(StandardsQADemo::folderTemplate), why)) return true;
  std::fprintf(stderr, "[screenshot] standards: no private profiles folder: %s\n", why.c_str());
  return false;
}

StandardsSection* stdQaSection() {
  auto* manage = ManageProfilesWindow::current();
  return manage ? StandardsSection::in(manage->window()) : nullptr;
}

// How often, 0.1 s apart, the capture waits for what it pictures to be laid out.
constexpr int kStdQaLayoutTries = 50;

// Pictures and audits the Profiles window's sheet (the editor), else the window, then ends the sheet and
// hides the window. A sheet or window shown a moment before may not be laid out yet on a busy machine,
// and the editor a run asks for (`editorAsked`) may not be shown yet: the capture then waits for it a
// little, keeping the run alive, and pictures whatever there is at last.
void stdQaCaptureWhenLaidOut(const std::string& picture, const std::string& audit, bool editorAsked, int triesLeft,
                             std::function<void()> release) {
  auto* manage = ManageProfilesWindow::current();
  if (!manage) {
    if (release) release();
    return;
  }
  Gtk::Window& window = manage->window();
  Gtk::Window* shown = Sheet::shownBy(window);
  Gtk::Window& target = shown ? *shown : window;
  const bool laidOut = (shown || !editorAsked) && target.get_mapped() && target.get_width() > 0 && target.get_height() > 0;
  // Mapped is not yet drawn: a picture that can't be taken yet is tried again while tries are left.
  std::optional<std::pair<int, int>> taken;
  if (laidOut && triesLeft > 1) {
    if (auto size = ScreenshotRun::capture(target, picture)) taken = *size;
  }
  if (triesLeft > 1 && !taken) {
    if (!release) release = ScreenshotRun::holdQuitUntilDone();
    Glib::signal_timeout().connect_once(
        [picture, audit, editorAsked, triesLeft, release] {
          stdQaCaptureWhenLaidOut(picture, audit, editorAsked, triesLeft - 1, release);
        },
        100);
    return;
  }
  if (taken)
    std::fprintf(stderr, "[screenshot] %s %dx%d\n", picture.c_str(), taken->first, taken->second);
  else
    QAShots::capture(&target, picture);
  AXAudit::dialog(audit, target);
  if (shown) {
    auto* section = StandardsSection::in(window);
    auto* editor = section ? section->editor() : nullptr;
    if (editor && &editor->sheet() == shown) editor->cancel();
    else if (auto* sheet = dynamic_cast<Sheet*>(shown)) sheet->end(0);
  }
  window.set_visible(false);
  if (release) release();
}

}  // namespace

void show(const std::string& id) {
  if (!stdQaLibraryReady()) return;
  const fs::path file = Profiles::libraryURL(StandardsQADemo::profileName);
  (void)Profiles::write(StandardsQADemo::profile(AppProfileHost::shared()), file);

  ManageProfilesWindow::show();
  auto* manage = ManageProfilesWindow::current();
  if (!manage) return;
  // The section follows the list's selection: the demo profile's row, none when it was not written.
  std::optional<std::size_t> row;
  for (std::size_t i = 0; i < manage->entries().size() && !row; ++i)
    if (manage->entries()[i].url == file) row = i;
  manage->select(row);
  if (auto* section = stdQaSection()) section->show(file);

  if (auto editor = StandardsQADemo::editorRow(id))
    Glib::signal_timeout().connect_once(
        [editor = *editor] {
          if (auto* section = stdQaSection()) section->demoEdit(editor.item, editor.tool);
        },
        static_cast<unsigned>(std::lround(StandardsQADemo::editorDelay * 1000)));
}

void capture(const std::string& path, const std::string& audit) {
  auto* manage = ManageProfilesWindow::current();
  if (!manage || !manage->window().get_visible()) {
    std::fprintf(stderr, "%s\n", std::string(StandardsQADemo::noWindowLine).c_str());
    return;
  }
  stdQaCaptureWhenLaidOut(QAShots::picturePath(path, "sheet"), audit, StandardsQADemo::editorRow(audit).has_value(),
                          kStdQaLayoutTries, nullptr);
}

}  // namespace quova::StandardsQA
