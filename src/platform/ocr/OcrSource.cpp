/*
 * Loads the recogniser's module, holds one open PDF through its function table and turns each
 * sheet's C result into C++ values. Loading goes through a map under one lock, so callers share
 * one table, or one failure message, per path. Opening a file gets a document handle from the
 * module, collects the pages' sizes and rotations, and hands out a source only when they match the
 * records. Reading passes the handle, the region and the cancel flag to the module, copies what
 * comes back, then returns the module's strings to it.
 */
#include "platform/ocr/OcrSource.hpp"

#include <gmodule.h>

#include <map>
#include <mutex>
#include <system_error>

#include "core/search/OcrRun.hpp"
#include "platform/ocr/OcrModuleAbi.h"

namespace quova {

namespace {

// The module's file name beside the program.
constexpr const char* ocrModuleFile = "quova-ocr.so";

// Opened modules (or why they failed), by path: a module is opened once and kept, since threads of a
// run may still be inside it when another run starts.
std::map<std::filesystem::path, std::expected<const QuovaOcrModule*, std::string>>& ocrModulesOpened() {
  // Allocated and never deleted, so no destructor runs at exit while a thread may still use the
  // map.
  static auto& opened = *new std::map<std::filesystem::path, std::expected<const QuovaOcrModule*, std::string>>();
  return opened;
}

std::expected<const QuovaOcrModule*, std::string> ocrModuleOpen(const std::filesystem::path& file) {
  const std::string unavailable = "The text recogniser (" + file.filename().string() + ") ";
  // Local binding: the module's libraries (Tesseract, Leptonica, poppler-cpp) must not lend their symbols
  // to the program's own.
  GModule* handle = g_module_open(file.c_str(), G_MODULE_BIND_LOCAL);
  if (!handle) return std::unexpected(unavailable + "couldn't be loaded: " + g_module_error());
  gpointer entry = nullptr;
  // A symbol can be found and still have a null address, so both are checked before the call.
  if (!g_module_symbol(handle, "quova_ocr_module", &entry) || !entry) {
    g_module_close(handle);
    return std::unexpected(unavailable + "is not a text recogniser module.");
  }
  const QuovaOcrModule* table = reinterpret_cast<QuovaOcrModuleEntry>(entry)();
  // The version is compared before any other field is used, since a table of another version may
  // be laid out differently.
  if (!table || table->abi != QUOVA_OCR_ABI) {
    g_module_close(handle);
    return std::unexpected(unavailable + "belongs to another version of the program; reinstall the program.");
  }
  // From here the library can't be unloaded, so the table, its functions and its name string stay
  // valid for the life of the process. The failure paths above close it instead.
  g_module_make_resident(handle);
  return table;
}

// Runs on whichever thread the module asks from, hence the atomic load.
int ocrSourceCancelled(void* data) { return static_cast<const std::atomic<bool>*>(data)->load() ? 1 : 0; }

}  // namespace

std::filesystem::path OcrSource::modulePath() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When the link can't be read, the bare file name is returned, without a folder.
  if (ec) return ocrModuleFile;
  return exe.parent_path() / ocrModuleFile;
}

std::expected<const QuovaOcrModule*, std::string> OcrSource::loadModule(const std::filesystem::path& file) {
  static std::mutex& lock = *new std::mutex();
  std::lock_guard hold(lock);
  auto& opened = ocrModulesOpened();
  // A failure is kept like a success: a path that couldn't be loaded gives the same message until
  // the program restarts, even if the file is put right meanwhile.
  if (auto it = opened.find(file); it != opened.end()) return it->second;
  // The library is loaded with the lock held, so a second caller waits and then finds the entry
  // rather than loading it again.
  return opened.emplace(file, ocrModuleOpen(file)).first->second;
}

std::expected<const QuovaOcrModule*, std::string> OcrSource::module() { return loadModule(modulePath()); }

OcrSource::OcrSource(const QuovaOcrModule& module, void* document) : module_(module), document_(document) {}
OcrSource::~OcrSource() { module_.close(document_); }

std::unique_ptr<OcrSource> OcrSource::open(const std::filesystem::path& file, long long documentSheets,
                                           const std::vector<Json>& records) {
  auto loaded = module();
  if (!loaded) return nullptr;
  return open(**loaded, file, documentSheets, records);
}

std::unique_ptr<OcrSource> OcrSource::open(const QuovaOcrModule& module, const std::filesystem::path& file,
                                           long long documentSheets, const std::vector<Json>& records) {
  void* doc = module.open(file.c_str());
  if (!doc) return nullptr;
  // The source owns the handle from here on, so each early return below closes the document
  // through the destructor.
  std::unique_ptr<OcrSource> source(new OcrSource(module, doc));
  std::vector<OcrRun::FilePage> pages;
  const int count = module.pageCount(doc);
  for (int i = 0; i < count; i++) {
    QuovaOcrPage page{};
    // One unreadable page rejects the whole file.
    if (!module.page(doc, i, &page)) return nullptr;
    pages.push_back({page.cropWidth, page.cropHeight, page.rotation});
  }
  if (!OcrRun::sheetsMatch(pages, documentSheets, records)) return nullptr;
  return source;
}

std::string_view OcrSource::engineName() {
  auto loaded = module();
  // The view points into the module's own memory, which stays loaded; it is empty when the module
  // can't be used.
  return loaded ? std::string_view((*loaded)->engineName) : std::string_view();
}

std::expected<OcrSource::Sheet, OcrSource::Failure> OcrSource::read(long long index,
                                                                    const std::optional<OCRGeometry::Rect>& region,
                                                                    const std::atomic<bool>& cancelled) {
  // Checked as long long before the cast to int below, which could otherwise turn a huge index
  // into a valid page number.
  if (index < 0 || index >= module_.pageCount(document_)) return std::unexpected(Failure{true, {}});
  // Without a region these are four zeros that go unused: the module is given null, which means
  // the whole sheet.
  const double area[4] = {region ? region->x : 0, region ? region->y : 0, region ? region->width : 0,
                          region ? region->height : 0};
  QuovaOcrSheet out{};
  const bool read = module_.read(document_, static_cast<int>(index), region ? area : nullptr, ocrSourceCancelled,
                                 const_cast<std::atomic<bool>*>(&cancelled), &out);
  // Starts as the failure and is replaced when words were read. The message is copied into a
  // std::string here, since freeSheet releases the original.
  std::expected<Sheet, Failure> result = std::unexpected(Failure{out.cancelled != 0, out.message ? out.message : ""});
  if (read) {
    // With exceptions off, bad JSON gives a discarded value, which is no array and so ends in the
    // message below. A throw here would skip freeSheet.
    Json words = Json::parse(out.words, nullptr, false);
    if (words.is_array()) result = Sheet{std::move(words), out.tiles, out.width, out.height};
    else result = std::unexpected(Failure{false, "The text recogniser gave words that couldn't be read."});
  }
  // Reached on success and failure alike, after everything needed from `out` has been copied.
  module_.freeSheet(&out);
  return result;
}

}  // namespace quova
