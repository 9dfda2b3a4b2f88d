// The engine's handshake: once its page has loaded, the document tells it the shell's capabilities and
// the user's settings, in a fixed order, and only then opens a file that was asked for before.
#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/document/Doc.hpp"
#include "app/ocr/Ocr.hpp"
#include "app/standards/StandardsLaunch.hpp"
#include "app/sync/DocPresence.hpp"
#include "app/foundation/InvertDrawingBand.hpp"
#include "core/document/EngineText.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/foundation/Settings.hpp"
#include "core/layout/EnginePushes.hpp"
#include "core/navigation/SheetThumbnail.hpp"
#include "core/standards/Standards.hpp"
#include "platform/process/StartupTiming.hpp"

namespace quova {

InvertDrawing::Window Doc::invertWindow() {
  std::weak_ptr<Doc> weak = weak_from_this();
  return InvertDrawingBand::window(
      &view(),
      [weak] {
        auto doc = weak.lock();
        return doc && doc->ready_;
      },
      [weak](const std::string& js) {
        if (auto doc = weak.lock()) doc->call(js);
      });
}

void Doc::pushAutosave() {
  if (!ready_) return;
  for (const auto& js : layout::autosaveCalls(Settings::autosaveSeconds(), Settings::compactAfter())) call(js);
}

void Doc::onReady() {
  ready_ = true;
  StartupTiming::mark("engine ready");
  mirror_->announceShellCapabilities(SheetThumbnail::budgetMB());
  call("window.quova.setReadOnly(false)");
  layout_->pushStageInsets();
  call(layout::authorCall(Settings::authorName()));
  StandardsLaunch::push(*this);
  call(Settings::snapCall());
  InvertDrawing::shared().engineReady(invertWindow());
  // The default scale is stored as text and read back as JSON: it reaches the engine as data.
  if (auto scale = Settings::defaultScale(); scale && (scale->is_object() || scale->is_array()))
    call("window.quova.setDefaultScale(" + json(*scale) + ")");
  if (Settings::volumeDepth() > 0)
    call("window.quova.setDefaultDepth(" + engine::decimal(Settings::volumeDepth()) + ", " +
         engine::single(Settings::volumeDepthUnit()) + ")");
  call(Settings::editingOptionsScript());
  if (Settings::fillGap() != 4.0) call("window.quova.setFillGap(" + engine::decimal(Settings::fillGap()) + ")");
  pushAutosave();
  if (!DocPresence::showCollaborators()) call("window.quova.setPresenceVisible(false)");
  Ocr::pushAuto(*this);
  Ocr::pushReview(*this);
  if (FileSettingsStore::standard().boolean("showLinks", false)) call("window.quova.links.setVisible(true)");
  if (FileSettingsStore::standard().boolean("showSpaces", false)) call("window.quova.spaces.setVisible(true)");
  if (pendingURL_) {
    auto file = *pendingURL_;
    pendingURL_.reset();
    if (reopenAfterCrash_) reopenAfterCrash(file);
    else open(file);
  }
  // After the file's opening was asked for, so that work waiting for the page finds it loading.
  for (auto& work : std::exchange(beforeReady_, {})) pageAsync(work.body, work.arguments, std::move(work.done));
}

}  // namespace quova
