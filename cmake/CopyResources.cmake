# Copies the engine web app, its vendored npm libraries and the resources folder into the build.
# Only files that changed are rewritten, so the step is cheap on every build.
file(MAKE_DIRECTORY ${OUT})
file(GLOB engine_pages RELATIVE ${SRC}/engine ${SRC}/engine/*.css)
file(GLOB_RECURSE engine_modules RELATIVE ${SRC}/engine ${SRC}/engine/src/*)
set(engine_files ${engine_pages} ${engine_modules})
foreach(f ${engine_files})
  configure_file(${SRC}/engine/${f} ${OUT}/${f} COPYONLY)
endforeach()

set(pdfjs ${SRC}/engine/node_modules/pdfjs-dist)
set(pdflib ${SRC}/engine/node_modules/pdf-lib)
set(exceljs ${SRC}/engine/node_modules/exceljs)
if(NOT EXISTS ${pdfjs}/legacy/build/pdf.min.mjs OR NOT EXISTS ${pdflib}/dist/pdf-lib.esm.min.js
   OR NOT EXISTS ${exceljs}/dist/exceljs.min.js)
  message(FATAL_ERROR "The engine's npm packages are missing: run scripts/install-deps (npm ci in engine/).")
endif()
# The packages the page imports by name (the shared-document library and its provider), under an import
# map that the viewer page carries; the page is written with it.
find_program(node_for_map NAMES node nodejs REQUIRED)
execute_process(COMMAND ${node_for_map} ${SRC}/engine/tools/importMap.mjs ${SRC}/engine/node_modules ${OUT}
                RESULT_VARIABLE import_map_result)
if(NOT import_map_result EQUAL 0)
  message(FATAL_ERROR "The engine's import map could not be made: run scripts/install-deps (npm ci in engine/).")
endif()
# The minified builds of the libraries, under the names the engine imports: the page and the worker
# parse half the text at start-up.
foreach(f pdf pdf.worker)
  configure_file(${pdfjs}/legacy/build/${f}.min.mjs ${OUT}/vendor/pdfjs/${f}.mjs COPYONLY)
endforeach()
foreach(dir cmaps standard_fonts)
  file(GLOB_RECURSE files RELATIVE ${pdfjs}/${dir} ${pdfjs}/${dir}/*)
  foreach(f ${files})
    configure_file(${pdfjs}/${dir}/${f} ${OUT}/vendor/pdfjs/${dir}/${f} COPYONLY)
  endforeach()
endforeach()
configure_file(${pdflib}/dist/pdf-lib.esm.min.js ${OUT}/vendor/pdf-lib/pdf-lib.esm.js COPYONLY)
# The compressing half of pako (the compressor pdf-lib carries inside it), a browser script that sets
# pako: the engine compresses many small streams through it with windows of their size.
configure_file(${SRC}/engine/node_modules/pako/dist/pako_deflate.min.js ${OUT}/vendor/pako/pako_deflate.js COPYONLY)
# The font reader pdf-lib embeds fonts with, and the font for text that the standard fonts can't encode
# (Greek, Cyrillic …): DejaVu Sans, from Debian's fonts-dejavu-core.
set(fontkit ${SRC}/engine/node_modules/@pdf-lib/fontkit/dist/fontkit.umd.min.js)
set(unicode_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${fontkit} OR NOT EXISTS ${unicode_font})
  message(FATAL_ERROR "The engine's font packages are missing: run scripts/install-deps.")
endif()
configure_file(${fontkit} ${OUT}/vendor/fontkit/fontkit.js COPYONLY)
# The font subsetter that takes redacted letters out of embedded fonts: HarfBuzz's, built to WebAssembly.
set(hb_subset ${SRC}/engine/node_modules/harfbuzzjs/dist/harfbuzz-subset.wasm)
if(NOT EXISTS ${hb_subset})
  message(FATAL_ERROR "The engine's font subsetter is missing: run scripts/install-deps (npm ci in engine/).")
endif()
configure_file(${hb_subset} ${OUT}/vendor/harfbuzz/hb-subset.wasm COPYONLY)
configure_file(${unicode_font} ${OUT}/vendor/fonts/DejaVuSans.ttf COPYONLY)
# The faces an archive copy embeds for Times, Courier, Symbol and ZapfDingbats when a file leaves them
# out: URW's base 35 (Debian's fonts-urw-base35).
foreach(face NimbusRoman-Regular NimbusRoman-Bold NimbusRoman-Italic NimbusRoman-BoldItalic NimbusMonoPS-Regular NimbusMonoPS-Bold
        NimbusMonoPS-Italic NimbusMonoPS-BoldItalic StandardSymbolsPS D050000L)
  if(EXISTS /usr/share/fonts/opentype/urw-base35/${face}.otf)
    configure_file(/usr/share/fonts/opentype/urw-base35/${face}.otf ${OUT}/vendor/fonts/urw/${face}.otf COPYONLY)
  endif()
endforeach()
# The workbook writer: a browser script that sets ExcelJS when the engine first loads it.
configure_file(${exceljs}/dist/exceljs.min.js ${OUT}/vendor/exceljs/exceljs.js COPYONLY)

file(GLOB_RECURSE resource_files RELATIVE ${SRC}/resources ${SRC}/resources/*)
foreach(f ${resource_files})
  configure_file(${SRC}/resources/${f} ${OUT}/${f} COPYONLY)
endforeach()
