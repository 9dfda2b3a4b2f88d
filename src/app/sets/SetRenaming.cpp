/*
 * Runs a set rename from the window's side: preparing the sheet, asking the set to rename or undo,
 * and bringing open windows, recents and autosave copies along afterwards. Preparation is a chain
 * of callbacks, save, then load, then sheet, and each one locks the document again because the
 * window may close in between.
 */
#include "app/sets/SetRenaming.hpp"

#include <system_error>

#include "app/document/Doc.hpp"
#include "app/sets/RenameFilesSheet.hpp"
#include "app/shell/AppServices.hpp"
#include "core/document/Autosave.hpp"
#include "core/sets/SetOps.hpp"
#include "core/sets/WindowSet.hpp"
#include "core/welcome/Recents.hpp"
#include "platform/files/RecentsServices.hpp"
#include "platform/web/DocumentSchemeHandler.hpp"

namespace fs = std::filesystem;

namespace quova::SetRenaming {

void renameFiles(Doc& doc) {
  if (!doc.set().folder()) return;
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  doc.set().jobs().saveFirst("Rename Files from Sheets", [weak] {
    auto d = weak.lock();
    if (!d) return;
    d->set().jobs().loadModels(nullptr, [weak](SetListData) {
      auto d = weak.lock();
      // The set folder is checked again, since it may have gone while the files were being read.
      if (!d || !d->set().folder()) return;
      auto sources = RenameFiles::sources(d->set().files(), d->set().jobs().models());
      auto sheet = std::make_shared<RenameFilesSheet>(
          d->window(), d->set().folder(), std::move(sources), [weak](std::vector<RenameRow> rows, std::string pattern) {
            if (auto doc = weak.lock()) doc->set().rename(false, std::move(rows), std::move(pattern));
          });
      RenameFilesSheet::begin(std::move(sheet));
    });
  });
}

void undoRename(Doc& doc) {
  if (!doc.set().folder()) return;
  // The first argument selects undo, which takes no rows or pattern from here.
  doc.set().rename(true, {}, "");
}

void follow(AppServices& app, const fs::path& folder, const std::vector<RenamePair>& moved) {
  if (moved.empty()) return;
  std::vector<DocumentSchemeHandler::Move> moves;
  for (const auto& [from, to] : moved) moves.push_back({from, to});
  const fs::path set = Autosave::standardized(folder);
  // A copy: reopening a set may change the list of windows.
  const auto docs = app.docs();
  for (const auto& doc : docs) {
    doc->schemes().rebase(moves);
    if (auto url = doc->url()) {
      const std::string shown = Autosave::standardized(*url).string();
      for (const auto& [from, to] : moved)
        if (Autosave::standardized(from).string() == shown) {
          // The first match ends the search, so a window moves once. If A becomes B and B becomes
          // A, a window on A ends on B and is not carried back.
          doc->fileMoved(to);
          break;
        }
    }
    if (doc->set().folder() && Autosave::standardized(*doc->set().folder()) == set) {
      doc->set().jobs().forget();
      doc->set().open(set);
    }
  }
  for (const auto& [from, to] : moved) {
    RecentsServices::shared().moved(from, to);
    const fs::path copy = Autosave::fallback(from);
    std::error_code ec;
    // A drawing with no fallback copy is passed over. The error code keeps a failed check or move
    // from throwing, so the loop goes on to the next pair.
    if (fs::exists(copy, ec)) fs::rename(copy, Autosave::fallback(to), ec);
  }
}

Json windowReport(Doc& doc) {
  const auto url = doc.url();
  std::string saves;
  // "saves" is the file the scheme handler has for the document's id, looked up apart from the
  // window's url, and stays empty when there is none.
  if (doc.docID())
    if (auto file = doc.schemes().document(*doc.docID())) saves = file->string();
  Json set = Json::array();
  for (const fs::path& file : doc.set().files()) set.push_back(file.filename().string());
  return {{"url", url ? url->string() : ""},
          {"title", doc.title()},
          {"represented", url ? url->string() : ""},
          {"saves", saves},
          {"set", set}};
}

}  // namespace quova::SetRenaming
