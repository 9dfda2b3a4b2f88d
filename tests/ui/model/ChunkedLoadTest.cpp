// A drawing with thousands of markups loads into the mirror in parts; the mirror then equals a full
// read of the engine's model, and no pushed part was refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/shell/AppDelegate.hpp"
#include "core/document/ModelDeltas.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/UiTestSupport.hpp"

using namespace quova;
namespace fs = std::filesystem;

TEST(ChunkedLoad, ThreeThousandMarkupsInPartsOfTwoHundred) {
  // The switches are read once per process, before the first window.
  g_setenv("QUOVA_CHUNK_SIZE", "200", TRUE);
  g_unsetenv("QUOVA_MODEL_DELTAS");
  g_unsetenv("QUOVA_CHUNKED_LOAD");
  test::startGtk();
  fs::path dir = fs::path(g_get_tmp_dir()) / ("quova-chunks-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path file = dir / "M-101.pdf";
  std::string make = "node '" + std::string(QUOVA_SOURCE_DIR) + "/tests/support/make-markups.mjs' 3000 '" +
                     file.string() + "' >/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);

  auto& deltas = ModelDeltas::shared(AppDelegate::shared().args());
  ASSERT_EQ(deltas.chunkSize, 200);
  auto doc = Doc::create(1200, 800);
  doc->window().present();
  doc->open(file);
  ASSERT_TRUE(test::runUntil(
      [&] { return doc->markups().size() == 3000 && !doc->mirror().modelLoading(); }, 120));

  auto full = test::evaluate(*doc, "window.quova.getModel()", 30);
  ASSERT_TRUE(full && full->is_object());
  const Json& markups = (*full)["markups"];
  ASSERT_EQ(markups.size(), doc->markups().size());
  for (size_t i = 0; i < markups.size(); ++i) {
    Json mine = doc->markups()[i];
    Json theirs = markups[i];
    // The mirror may hold geometry as text; compare the records with geometry parsed alike.
    for (Json* r : {&mine, &theirs})
      if (r->contains("geometryText")) {
        (*r)["geometry"] = Json::parse((*r)["geometryText"].get<std::string>());
        r->erase("geometryText");
      }
    ASSERT_EQ(mine, theirs) << "markup " << i;
  }
  EXPECT_EQ(doc->mirror().modelRev(), json::integer(*full, "rev"));
  EXPECT_EQ(deltas.refused, 0);
  EXPECT_GE(deltas.parts, 2);

  doc->window().destroy();
  doc.reset();
  test::pump(0.05);
  fs::remove_all(dir);
}
