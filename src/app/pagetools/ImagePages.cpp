/*
 * Turns picture files into something the engine can load and asks it to insert them as new sheets.
 * A drop or a direct insert goes through items, which converts on a serial queue and comes back to
 * the main loop, then through imagePagesInsertItems, which sends one request to the page.
 * Converted copies are temporary files that travel along as the staged list and are removed once
 * the insert has answered or been called off. The document is held weakly while work is pending,
 * so an insert never keeps a closed document alive.
 */
#include "app/pagetools/ImagePages.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "app/doctools/DocToolsFrame.hpp"
#include "app/document/Doc.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/pagetools/PageToolsActions.hpp"
#include "app/shell/AppServices.hpp"
#include "app/sync/DocSync.hpp"
#include "core/navigation/SheetCommands.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/navigation/SheetList.hpp"
#include "core/shell/ProductName.hpp"
#include "platform/files/PrivateTemp.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/loop/MainLoop.hpp"

namespace quova::ImagePages {

namespace fs = std::filesystem;

namespace {

// Errors are swallowed through the error_code overload: a copy that is already gone neither throws
// nor stops the removal of the others.
void imagePagesRemove(const std::vector<fs::path>& files) {
  std::error_code ignored;
  for (const auto& f : files) fs::remove(f, ignored);
}

// Text that doesn't begin with a number counts as no resolution, and so do zero and negative
// values. The test is written !(dpi > 0) so that NaN is turned away too; dpi <= 0 would let it
// through.
std::optional<double> imagePagesStatedDpi(GdkPixbuf* pixbuf) {
  const char* text = gdk_pixbuf_get_option(pixbuf, "x-dpi");
  if (!text) return std::nullopt;
  char* end = nullptr;
  double dpi = std::strtod(text, &end);
  if (end == text || !(dpi > 0)) return std::nullopt;
  return dpi;
}

}  // namespace

std::optional<Prepared> prepare(const fs::path& picture) {
  GdkPixbufFormat* format = gdk_pixbuf_get_file_info(picture.c_str(), nullptr, nullptr);
  if (!format) return std::nullopt;
  GCharPtr name(gdk_pixbuf_format_get_name(format));
  const std::string kind = name ? name.get() : "";
  // JPEG and PNG, by their content, go as they are.
  if (kind == "jpeg" || kind == "png") return Prepared{picture, std::nullopt, false};

  GErrorPtr error;
  GObjectPtr<GdkPixbuf> decoded(gdk_pixbuf_new_from_file(picture.c_str(), outParam(error)));
  if (!decoded || gdk_pixbuf_get_width(decoded.get()) < 1 || gdk_pixbuf_get_height(decoded.get()) < 1) return std::nullopt;
  const auto dpi = imagePagesStatedDpi(decoded.get());
  // Only the options handed to the save reach the new file, so the orientation has to be worked
  // into the pixels here. The call returns a reference of its own even when nothing needs turning,
  // so both pointers release independently.
  GObjectPtr<GdkPixbuf> upright(gdk_pixbuf_apply_embedded_orientation(decoded.get()));
  if (!upright) return std::nullopt;
  // Photos (HEIC, HEIF) become JPEGs; drawings and scans (TIFF, BMP, GIF …) keep every pixel as PNGs.
  const bool photo = kind == "heif" || kind == "heic" || kind == "avif";
  auto target = PrivateTemp::uniquePath("image-page", photo ? "picture.jpg" : "picture.png");
  if (!target) return std::nullopt;
  std::vector<std::string> keys, values;
  if (photo) {
    keys.push_back("quality");
    values.push_back("92");
  }
  // The file gets a whole number, the record keeps the exact one: 299.6 is written as "300" and
  // 300.4 also as "300", while Prepared carries 299.6 or 300.4.
  if (dpi) {
    const std::string stated = std::to_string(static_cast<long long>(*dpi + 0.5));
    keys.insert(keys.end(), {"x-dpi", "y-dpi"});
    values.insert(values.end(), {stated, stated});
  }
  // gdk-pixbuf may not have the JPEG saver take a resolution: without one the copy still goes, with the
  // resolution sent beside it.
  auto save = [&](std::size_t count) {
    // Passes the first `count` pairs as the two null-terminated arrays that gdk-pixbuf expects.
    // The pointers reach into keys and values, so neither may change while the save runs.
    std::vector<char*> k, v;
    for (std::size_t i = 0; i < count; ++i) {
      k.push_back(keys[i].data());
      v.push_back(values[i].data());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    GErrorPtr saveError;
    return gdk_pixbuf_savev(upright.get(), target->c_str(), photo ? "jpeg" : "png", k.data(), v.data(),
                            outParam(saveError)) == TRUE;
  };
  // The second try drops the resolution by taking fewer pairs, which is why quality is pushed
  // first. A photo with a resolution has three pairs and retries with one; a PNG has two and
  // retries with none. Without a resolution the retry would be the same call again, so it is
  // skipped. After a failure the target may be half written and is removed.
  if (!save(keys.size()) && !(dpi && save(photo ? 1 : 0))) {
    imagePagesRemove({*target});
    return std::nullopt;
  }
  return Prepared{*target, dpi, true};
}

namespace {
SerialQueue& imagePagesQueue() {
  static SerialQueue queue("quova.imagepages");
  return queue;
}
}  // namespace

void items(Doc& doc, const std::vector<fs::path>& pictures, std::function<void(Doc&, Items)> done) {
  // Only a weak pointer goes to the queue; the document is locked again on the main loop and so is
  // never touched from the worker.
  imagePagesQueue().async([weak = doc.weak_from_this(), pictures, done = std::move(done)] {
    std::vector<std::optional<Prepared>> prepared;
    for (const auto& picture : pictures) prepared.push_back(prepare(picture));
    runOnMain([weak, pictures, prepared = std::move(prepared), done] {
      auto d = weak.lock();
      Items out;
      // prepared runs parallel to pictures, one entry for each in the same order, which lets a
      // failed conversion be matched with its file name.
      for (std::size_t i = 0; i < pictures.size(); ++i) {
        const auto& picture = pictures[i];
        if (!prepared[i]) {
          out.unreadable.push_back(picture.filename().string());
          continue;
        }
        // Collected before the check for the document: even when it has gone, the full list of
        // copies is needed for the removal below.
        if (prepared[i]->staged) out.staged.push_back(prepared[i]->file);
        if (!d) continue;
        Json record{{"source", DocTools::docURL(*d, prepared[i]->file)}, {"name", picture.filename().string()}};
        if (prepared[i]->dpi) record["dpi"] = *prepared[i]->dpi;
        out.records.push_back(std::move(record));
      }
      if (!d) return imagePagesRemove(out.staged);
      done(*d, std::move(out));
    });
  });
}

namespace {
void imagePagesInsertItems(Doc& doc, Items found, std::optional<long long> after, const Json& options, InsertDone done);
}  // namespace

void insert(Doc& doc, const std::vector<fs::path>& pictures, std::optional<long long> after, const Json& options,
            InsertDone done) {
  items(doc, pictures, [after, options, done](Doc& d, Items found) { imagePagesInsertItems(d, std::move(found), after, options, done); });
}

namespace {
void imagePagesInsertItems(Doc& doc, Items found, std::optional<long long> after, const Json& options, InsertDone done) {
  // With no records there are no staged copies either, since both come from the same readable
  // pictures, so nothing has to be removed here. An empty `unreadable` as well means that no
  // pictures were passed in.
  if (found.records.empty()) {
    const std::string why = found.unreadable.empty() ? "There are no pictures to insert." : unreadableText(found.unreadable, false);
    if (done) done(std::nullopt, "no pictures " + std::string(ProductName::display) + " can read");
    else DocTools::alert(doc, kInsertFailed, why);
    return;
  }
  // Some pictures are readable and some are not: the insert goes on with the readable ones, and
  // this alert names the rest.
  if (!found.unreadable.empty() && !done)
    DocTools::alert(doc, unreadableTitle(found.unreadable.size()), unreadableText(found.unreadable, true));
  // Anything but an object, null included, is replaced by an empty one, because assigning "at" by
  // key to another kind of value would throw.
  Json o = options.is_object() ? options : Json::object();
  o["at"] = position(Json(doc.pages()), doc.pageCount(), after);
  const auto selection = newSheets(doc.pageCount(), after, found.records.size());
  // The sync link may have changed since the pictures were chosen: the insert is asked of it as it runs.
  if (PageToolsActions::refusedWhileSynced(doc, "insert")) {
    imagePagesRemove(found.staged);
    if (done) done(std::nullopt, "refused while synced");
    return;
  }
  // Set before the request goes out, so that a list filled while the edit is still running already
  // finds the sheets to choose.
  doc.sidebar().pendingSelection = selection;
  doc.pageAsync("return await window.quova.insertImagePages(images, o)", Json{{"images", found.records}, {"o", o}},
                [weak = doc.weak_from_this(), staged = found.staged, selection, done](std::optional<Json> value,
                                                                                       std::optional<std::string> error) {
                  // The engine has read the copies by now.
                  imagePagesRemove(staged);
                  auto d = weak.lock();
                  if (!d) return;
                  if (error) {
                    // No new sheets exist after a failure; a selection left pending would be
                    // applied to the next unrelated fill of the list.
                    d->sidebar().pendingSelection = std::nullopt;
                    std::fprintf(stderr, "[pages] insertImagePages failed: %s\n", error->c_str());
                    if (done) done(std::nullopt, error);
                    else DocTools::alert(*d, kInsertFailed, *error);
                    return;
                  }
                  // An edit that opens the document again fills the list before its "pages" message: the
                  // new sheets are chosen again.
                  d->sidebar().pendingSelection = selection;
                  // Handing the list its own rows fills it once more, which is what applies the
                  // pending selection when the rows had already arrived.
                  d->sidebar().setRows(d->sidebar().rows());
                  if (done) done(value, std::nullopt);
                });
}
}  // namespace

bool dropped(Doc& doc, const std::vector<fs::path>& files, std::optional<long long> after) {
  std::vector<fs::path> pictures;
  for (const auto& f : files)
    if (SheetList::isPictureName(f)) pictures.push_back(f);
  // Files that aren't pictures are passed over, so a mixed drop still inserts its pictures. True
  // below means that the insert was started; reading and inserting finish later, and their
  // problems show as alerts.
  if (pictures.empty() || !doc.url() || !doc.isReady() || doc.pageCount() <= 0) return false;
  if (PageToolsActions::refusedWhileSynced(doc, "insert")) return false;
  insert(doc, pictures, after, dropOptions(PageTools::remembered(doc.app().defaults(), kOptionsKey)));
  return true;
}

}  // namespace quova::ImagePages
