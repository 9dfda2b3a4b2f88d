#include "platform/ocr/OcrSource.hpp"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include "core/search/OcrRun.hpp"
#include "platform/ocr/OCREngine.hpp"

namespace quova {


OcrSource::OcrSource(std::unique_ptr<poppler::document> document) : document_(std::move(document)) {}
OcrSource::~OcrSource() = default;

std::unique_ptr<OcrSource> OcrSource::open(const std::filesystem::path& file, long long documentSheets,
                                           const std::vector<Json>& records) {
  std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file.string(), "", ""));
  if (!doc) return nullptr;
  if (doc->is_locked() && doc->unlock("", "")) return nullptr;
  std::vector<OcrRun::FilePage> pages;
  for (int i = 0; i < doc->pages(); i++) {
    std::unique_ptr<poppler::page> page(doc->create_page(i));
    if (!page) return nullptr;
    auto box = page->page_rect(poppler::crop_box);
    pages.push_back({box.width(), box.height(), OCREngine::rotationDegrees(*page)});
  }
  if (!OcrRun::sheetsMatch(pages, documentSheets, records)) return nullptr;
  return std::unique_ptr<OcrSource>(new OcrSource(std::move(doc)));
}

std::string_view OcrSource::engineName() { return OCREngine::engineName; }

std::expected<OcrSource::Sheet, OcrSource::Failure> OcrSource::read(long long index,
                                                                    const std::optional<OCRGeometry::Rect>& region,
                                                                    const std::atomic<bool>& cancelled) {
  if (index < 0 || index >= document_->pages()) return std::unexpected(Failure{true, {}});
  std::unique_ptr<poppler::page> page(document_->create_page(static_cast<int>(index)));
  if (!page) return std::unexpected(Failure{true, {}});
  auto read = OCREngine::recognize(*page, region, OCREngine::dpi, cancelled);
  if (!read) return std::unexpected(Failure{read.error().cancelled, read.error().message});
  return Sheet{std::move(read->words), read->tiles, read->width, read->height};
}

}  // namespace quova
