// The text recogniser's module: the table of OcrModuleAbi.h over poppler-cpp and OCREngine. Built as
// quova-ocr.so; nothing but quova_ocr_module is visible outside it.
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "platform/ocr/OCREngine.hpp"
#include "platform/ocr/OcrModuleAbi.h"

namespace {

namespace ocr = quova::OCREngine;

// The bytes come from malloc, terminator included ("abc" takes 4), so that ocrModuleFreeSheet can
// give them back with free. Null when memory runs out.
char* ocrModuleCopy(const std::string& text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// An opened file: its document, and the file's state when it was opened, from which the reading threads
// open copies of its pages and a scanned sheet's picture is read (none when the file changed while it was
// being opened).
struct OcrModuleDocument {
  // Kept because the copies and the scanned picture are opened from the file again, by name.
  std::string path;
  std::optional<ocr::FileStamp> stamp;
  std::unique_ptr<poppler::document> doc;
};

OcrModuleDocument* ocrModuleDocument(void* document) { return static_cast<OcrModuleDocument*>(document); }

void* ocrModuleOpen(const char* path) noexcept {
  try {
    auto opened = std::make_unique<OcrModuleDocument>();
    opened->path = path;
    // Stamped before the load and again after it. When the two differ, the stamp is dropped but
    // the document stays usable: its sheets are then read without copies or a scanned picture.
    opened->stamp = ocr::stampOf(path);
    opened->doc.reset(poppler::document::load_from_file(path, "", ""));
    if (!opened->doc) return nullptr;
    // unlock returns whether the document is still locked, so true here means the empty password
    // didn't open it.
    if (opened->doc->is_locked() && opened->doc->unlock("", "")) return nullptr;
    if (opened->stamp != ocr::stampOf(path)) opened->stamp.reset();
    return opened.release();
  } catch (...) {
    return nullptr;
  }
}

void ocrModuleClose(void* document) noexcept { delete ocrModuleDocument(document); }

int ocrModulePageCount(void* document) noexcept { return ocrModuleDocument(document)->doc->pages(); }

int ocrModulePage(void* document, int index, QuovaOcrPage* out) noexcept {
  try {
    poppler::document* doc = ocrModuleDocument(document)->doc.get();
    if (index < 0 || index >= doc->pages()) return 0;
    std::unique_ptr<poppler::page> page(doc->create_page(index));
    if (!page) return 0;
    // The box's own width and height, not swapped for the rotation: a 600 × 800 page turned by 90
    // degrees gives 600, 800 and 90.
    auto box = page->page_rect(poppler::crop_box);
    *out = {box.width(), box.height(), ocr::rotationDegrees(*page)};
    return 1;
  } catch (...) {
    return 0;
  }
}

// Clears `out` before anything can fail, so on each way out its strings are null or from
// ocrModuleCopy and ocrModuleFreeSheet can take it. Exceptions become a message, since none may
// cross the C table.
int ocrModuleRead(void* document, int index, const double* region, int (*cancelled)(void* data), void* data,
                  QuovaOcrSheet* out) noexcept {
  *out = {};
  try {
    const OcrModuleDocument& opened = *ocrModuleDocument(document);
    poppler::document* doc = opened.doc.get();
    if (index < 0 || index >= doc->pages()) {
      // A page that isn't there counts as cancelled, with no message: index 3 of a 3-page file
      // ends here.
      out->cancelled = 1;
      return 0;
    }
    std::unique_ptr<poppler::page> page(doc->create_page(index));
    if (!page) {
      out->cancelled = 1;
      return 0;
    }
    std::optional<quova::OCRGeometry::Rect> area;
    if (region) area = quova::OCRGeometry::Rect{region[0], region[1], region[2], region[3]};
    ocr::PageCopies copies;
    std::unique_ptr<ocr::ScanPicture> picture;
    // Without a stamp `copies` stays empty and `picture` null, so the tiles are rendered from
    // `page` itself.
    if (opened.stamp) {
      copies = ocr::copiesOf(opened.path, *opened.stamp, index);
      picture = ocr::scanOf(opened.path, *opened.stamp, index, ocr::dpi);
    }
    auto read = ocr::recognize(*page, area, ocr::dpi, [&] { return cancelled && cancelled(data) != 0; }, copies, 0,
                               picture.get());
    if (!read) {
      out->cancelled = read.error().cancelled ? 1 : 0;
      out->message = ocrModuleCopy(read.error().message);
      return 0;
    }
    // dump throws on text that isn't valid UTF-8; the handler below turns that into a message
    // while `words` is still null.
    out->words = ocrModuleCopy(read->words.dump());
    out->tiles = read->tiles;
    out->width = read->width;
    out->height = read->height;
    // When the copy of the words finds no memory the result is 0, with `cancelled` 0 and no
    // message.
    return out->words ? 1 : 0;
  } catch (const std::exception& e) {
    out->message = ocrModuleCopy(std::string("The text recogniser failed: ") + e.what());
    return 0;
  } catch (...) {
    out->message = ocrModuleCopy("The text recogniser failed.");
    return 0;
  }
}

// Clearing the struct after the frees makes a second call harmless, since free ignores null.
void ocrModuleFreeSheet(QuovaOcrSheet* sheet) noexcept {
  std::free(sheet->words);
  std::free(sheet->message);
  *sheet = {};
}

// Filled by position, so the entries must keep the field order of QuovaOcrModule.
// engineName.data() serves as a C string only because the view covers a whole literal, which ends
// in a null.
const QuovaOcrModule ocrModuleTable = {QUOVA_OCR_ABI,    ocr::engineName.data(), ocrModuleOpen,
                                       ocrModuleClose,   ocrModulePageCount,     ocrModulePage,
                                       ocrModuleRead,    ocrModuleFreeSheet};

}  // namespace

extern "C" __attribute__((visibility("default"))) const QuovaOcrModule* quova_ocr_module(void) {
  return &ocrModuleTable;
}
