#pragma once
// The table through which the program reaches the text recogniser. Tesseract, Leptonica and poppler-cpp
// bring some sixty libraries, so they live in a module of their own (quova-ocr.so, beside the program)
// that the program opens at the first text recognition run; the program links none of them and starts
// without them. The module exports one function, quova_ocr_module, which gives this table. Plain C: the
// program and the module agree on nothing but these types, and no exception crosses between them.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Raised whenever a field is added, removed or changes meaning; the program refuses a table of another.
#define QUOVA_OCR_ABI 1

// One page of a file as the program's sheet check reads it: the crop box's size and the rotation.
typedef struct QuovaOcrPage {
  double cropWidth;
  double cropHeight;
  int rotation;
} QuovaOcrPage;

// One sheet's outcome. On success `words` is a JSON array of {"text", "quad", "conf"} records; on failure
// it is null, `cancelled` says whether the caller stopped it and `message` (possibly null) says why.
// Both strings belong to the module and are given back with freeSheet.
typedef struct QuovaOcrSheet {
  char* words;
  int tiles;
  int width;
  int height;
  int cancelled;
  char* message;
} QuovaOcrSheet;

typedef struct QuovaOcrModule {
  uint32_t abi;
  // The recogniser's name, sent to the drawing engine with every sheet's words.
  const char* engineName;
  // The file opened (an encrypted one with the empty password), or null.
  void* (*open)(const char* path);
  void (*close)(void* document);
  int (*pageCount)(void* document);
  // 1 with `out` filled, 0 when the page can't be read.
  int (*page)(void* document, int index, QuovaOcrPage* out);
  // Reads the page at `index`, the whole of it when `region` is null, else the part under region[0..3]
  // (x, y, width, height in PDF coordinates). `cancelled` is asked before each tile. 1 when words were
  // read, 0 otherwise; `out` is filled either way and must be given back with freeSheet.
  int (*read)(void* document, int index, const double* region, int (*cancelled)(void* data), void* data,
              QuovaOcrSheet* out);
  void (*freeSheet)(QuovaOcrSheet* sheet);
} QuovaOcrModule;

typedef const QuovaOcrModule* (*QuovaOcrModuleEntry)(void);

#ifdef __cplusplus
}
#endif
