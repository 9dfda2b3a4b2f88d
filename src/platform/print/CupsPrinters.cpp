/*
 * Finds libcups at run time and turns its destination list into printer names, or into a paper
 * lookup for one printer. Both entry points first fetch the shared function table and answer empty
 * or null unless it loaded completely. The destination array belongs to libcups and must go back
 * to it with its count: one path frees it before returning, the other hands it to the returned
 * object, whose lookups need it until it is destroyed.
 */
#include "platform/print/CupsPrinters.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>

namespace quova::CupsPrinters {

namespace {

// libcups's public structures, as its stable interface (version 2) lays them out.
struct CupsOption {
  char* name;
  char* value;
};
// The library fills an array of these and the code indexes it, so a changed field would misplace
// every element after the first.
struct CupsDest {
  char* name;
  char* instance;
  int isDefault;
  int numOptions;
  CupsOption* options;
};
struct CupsSize {
  char media[128];
  int width;  // hundredths of a millimetre
  int length;
  // The four margins are distances inward from their own edges, not coordinates.
  int bottom;
  int left;
  int right;
  int top;
};

struct CupsLibrary {
  int (*getDests2)(void* http, CupsDest** dests) = nullptr;
  void (*freeDests)(int count, CupsDest* dests) = nullptr;
  void* (*copyDestInfo)(void* http, CupsDest* dest) = nullptr;
  void (*freeDestInfo)(void* info) = nullptr;
  int (*getDestMediaByName)(void* http, CupsDest* dest, void* info, const char* media, unsigned flags,
                            CupsSize* size) = nullptr;
  // True only when all five functions were found, so callers test this instead of each pointer.
  bool loaded = false;
};

const CupsLibrary& cupsLibrary() {
  static CupsLibrary lib;
  static std::once_flag once;
  // Concurrent first callers wait here for one load. A failed load is not tried again, and the
  // handle stays open because the table points into the library.
  std::call_once(once, [] {
    void* handle = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return;
    lib.getDests2 = reinterpret_cast<decltype(lib.getDests2)>(::dlsym(handle, "cupsGetDests2"));
    lib.freeDests = reinterpret_cast<decltype(lib.freeDests)>(::dlsym(handle, "cupsFreeDests"));
    lib.copyDestInfo = reinterpret_cast<decltype(lib.copyDestInfo)>(::dlsym(handle, "cupsCopyDestInfo"));
    lib.freeDestInfo = reinterpret_cast<decltype(lib.freeDestInfo)>(::dlsym(handle, "cupsFreeDestInfo"));
    lib.getDestMediaByName =
        reinterpret_cast<decltype(lib.getDestMediaByName)>(::dlsym(handle, "cupsGetDestMediaByName"));
    lib.loaded = lib.getDests2 && lib.freeDests && lib.copyDestInfo && lib.freeDestInfo && lib.getDestMediaByName;
  });
  return lib;
}

// An inch is 72 points or 2540 hundredths of a millimetre, so 21000 (A4's width) gives about
// 595.28.
double cupsPoints(int hundredthsOfMm) { return hundredthsOfMm * 72.0 / 2540.0; }

// One destination's papers; the destinations and their details are held until it goes.
class CupsPrinterPapers : public PrinterPapers {
 public:
  // Takes over the whole array; dest must point into it.
  CupsPrinterPapers(const CupsLibrary& lib, int count, CupsDest* dests, CupsDest* dest)
      : lib_(lib), count_(count), dests_(dests), dest_(dest), info_(lib.copyDestInfo(nullptr, dest)) {}
  ~CupsPrinterPapers() override {
    if (info_) lib_.freeDestInfo(info_);
    lib_.freeDests(count_, dests_);
  }
  std::optional<PrinterPaper> paper(std::string_view name) const override {
    if (!info_) return std::nullopt;
    CupsSize size{};
    const std::string media(name);
    if (!lib_.getDestMediaByName(nullptr, dest_, info_, media.c_str(), 0, &size)) return std::nullopt;
    PrinterPaper p;
    p.width = cupsPoints(size.width);
    p.height = cupsPoints(size.length);
    p.left = cupsPoints(size.left);
    p.bottom = cupsPoints(size.bottom);
    // Right and top become positions measured from the left and bottom edges: a 21000 width with a
    // 500 margin gives 595.28 - 14.17, about 581.10.
    p.right = p.width - cupsPoints(size.right);
    p.top = p.height - cupsPoints(size.top);
    return p;
  }

 private:
  const CupsLibrary& lib_;
  int count_;
  CupsDest* dests_;
  CupsDest* dest_;
  void* info_;
};

}  // namespace

Destinations list() {
  Destinations out;
  const auto& lib = cupsLibrary();
  if (!lib.loaded) return out;
  CupsDest* dests = nullptr;
  const int count = lib.getDests2(nullptr, &dests);
  for (int i = 0; i < count; ++i) {
    // An instance is a saved set of options under the same printer name; skipping it keeps that
    // name from being listed again.
    if (!dests[i].name || dests[i].instance) continue;
    out.names.emplace_back(dests[i].name);
    if (dests[i].isDefault) out.defaultName = dests[i].name;
  }
  if (dests) lib.freeDests(count, dests);
  return out;
}

std::unique_ptr<PrinterPapers> papers(const std::string& printer) {
  const auto& lib = cupsLibrary();
  if (!lib.loaded || printer.empty()) return nullptr;
  CupsDest* dests = nullptr;
  const int count = lib.getDests2(nullptr, &dests);
  for (int i = 0; i < count; ++i) {
    // On a match the returned object frees the array, so this path must not reach the freeDests
    // below.
    if (dests[i].name && !dests[i].instance && printer == dests[i].name)
      return std::make_unique<CupsPrinterPapers>(lib, count, dests, &dests[i]);
  }
  if (dests) lib.freeDests(count, dests);
  return nullptr;
}

}  // namespace quova::CupsPrinters
