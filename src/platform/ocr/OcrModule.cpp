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

char* ocrModuleCopy(const std::string& text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

void* ocrModuleOpen(const char* path) noexcept {
  try {
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path, "", ""));
    if (!doc) return nullptr;
    if (doc->is_locked() && doc->unlock("", "")) return nullptr;
    return doc.release();
  } catch (...) {
    return nullptr;
  }
}

void ocrModuleClose(void* document) noexcept { delete static_cast<poppler::document*>(document); }

int ocrModulePageCount(void* document) noexcept { return static_cast<poppler::document*>(document)->pages(); }

int ocrModulePage(void* document, int index, QuovaOcrPage* out) noexcept {
  try {
    auto* doc = static_cast<poppler::document*>(document);
    if (index < 0 || index >= doc->pages()) return 0;
    std::unique_ptr<poppler::page> page(doc->create_page(index));
    if (!page) return 0;
    auto box = page->page_rect(poppler::crop_box);
    *out = {box.width(), box.height(), ocr::rotationDegrees(*page)};
    return 1;
  } catch (...) {
    return 0;
  }
}

int ocrModuleRead(void* document, int index, const double* region, int (*cancelled)(void* data), void* data,
                  QuovaOcrSheet* out) noexcept {
  *out = {};
  try {
    auto* doc = static_cast<poppler::document*>(document);
    if (index < 0 || index >= doc->pages()) {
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
    auto read = ocr::recognize(*page, area, ocr::dpi, [&] { return cancelled && cancelled(data) != 0; });
    if (!read) {
      out->cancelled = read.error().cancelled ? 1 : 0;
      out->message = ocrModuleCopy(read.error().message);
      return 0;
    }
    out->words = ocrModuleCopy(read->words.dump());
    out->tiles = read->tiles;
    out->width = read->width;
    out->height = read->height;
    return out->words ? 1 : 0;
  } catch (const std::exception& e) {
    out->message = ocrModuleCopy(std::string("The text recogniser failed: ") + e.what());
    return 0;
  } catch (...) {
    out->message = ocrModuleCopy("The text recogniser failed.");
    return 0;
  }
}

void ocrModuleFreeSheet(QuovaOcrSheet* sheet) noexcept {
  std::free(sheet->words);
  std::free(sheet->message);
  *sheet = {};
}

const QuovaOcrModule ocrModuleTable = {QUOVA_OCR_ABI,    ocr::engineName.data(), ocrModuleOpen,
                                       ocrModuleClose,   ocrModulePageCount,     ocrModulePage,
                                       ocrModuleRead,    ocrModuleFreeSheet};

}  // namespace

extern "C" __attribute__((visibility("default"))) const QuovaOcrModule* quova_ocr_module(void) {
  return &ocrModuleTable;
}
