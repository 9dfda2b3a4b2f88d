// Importing tool sets through a document window: files and archives read off the main loop, each
// text converted by the real engine, and the question that adds the tools to the tool chest.
#include <gtest/gtest.h>

#include "app/chest/ToolSetImporter.hpp"
#include "app/document/Doc.hpp"
#include "core/foundation/Settings.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/unit/chest/ChestTestSupport.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// The hex text of zlib-compressed bytes, as tool sets store their titles and drawing data.
std::string zlibHex(const std::string& bytes) {
  // Level -1 asks zlib for its default compression. The ZLIB format writes a header and a checksum
  // around the data, which raw deflate would lack.
  GObjectPtr<GConverter> zlib(G_CONVERTER(g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_ZLIB, -1)));
  // The stream reads its own copy, made by g_memdup2 and released by g_free when the stream is
  // done with it, so nothing depends on how long the caller's string lives.
  GObjectPtr<GInputStream> in(g_memory_input_stream_new_from_data(g_memdup2(bytes.data(), bytes.size()),
                                                                  static_cast<gssize>(bytes.size()), g_free));
  GObjectPtr<GInputStream> out(g_converter_input_stream_new(in.get(), zlib.get()));
  std::string compressed;
  char buffer[4096];
  // The count is signed because a read gives 0 at the end and a negative number on error, and
  // either must stop the loop.
  gssize n;
  while ((n = g_input_stream_read(out.get(), buffer, sizeof buffer, nullptr, nullptr)) > 0) compressed.append(buffer, n);
  static const char* digits = "0123456789abcdef";
  std::string hex;
  // High half first: byte 0x9c becomes "9c". The unsigned type matters, since a signed char of
  // 0x80 or more would shift to a negative index into digits.
  for (unsigned char c : compressed) hex += {digits[c >> 4], digits[c & 15]};
  return hex;
}

// Only raw is compressed. The name and type go in as they stand, so they must hold no XML markup
// characters, while the hex form keeps the << and >> of a PDF dictionary out of the XML.
std::string item(const std::string& name, const std::string& type, const std::string& raw) {
  return "<ToolChestItem Version=\"1\"><Name>" + name + "</Name><Type>Bluebeam.PDF.Annotations.Annotation" + type +
         "</Type><Raw>" + zlibHex(raw) + "</Raw><Index>0</Index><Mode>drawing</Mode></ToolChestItem>";
}

// The title is written as given, so a caller chooses between plain text and zlibHex of it. The
// first test uses both forms and expects a readable name from each.
std::string toolSet(const std::string& title, const std::string& items) {
  return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><BluebeamRevuToolSet Version=\"1\"><Title>" + title +
         "</Title>" + items + "</BluebeamRevuToolSet>";
}

// UTF-16 with its byte-order mark, of an ASCII text that may begin with the UTF-8 mark.
std::string utf16BE(std::string ascii) {
  // Those three bytes aren't ASCII; widened one by one below, they would land as stray characters
  // between the UTF-16 mark and the XML declaration.
  if (ascii.starts_with("\xEF\xBB\xBF")) ascii.erase(0, 3);
  std::string out = "\xFE\xFF";
  // High byte first, so 'A' becomes 00 41. The pair is appended as a list of chars because a zero
  // byte would end a C string.
  for (char c : ascii) out += {'\0', c};
  return out;
}

class ToolSetImporterTest : public ::testing::Test {
 protected:
  // The order matters: GTK runs before the window is made, and the document must report ready
  // before a script is sent to its page. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    test::startGtk();
    doc = Doc::create(1000, 700);
    doc->window().present();
    ASSERT_TRUE(test::runUntil([&] { return doc->isReady(); }));
    // The engine's tool-set converter module itself stands behind the page's importToolSet.
    bool installed = false;
    doc->pageAsync(
        "const m = await import('quova-res://app/src/features/toolsets.mjs'); "
        "window.quova.importToolSet = (t, n) => m.importToolSet(t, n); return true",
        Json::object(), [&](std::optional<Json> value, std::optional<std::string> error) {
          // An empty value never equals true, so a script that fails leaves installed false and
          // the wait below fails, with the engine's message already reported.
          installed = value == Json(true);
          if (error) ADD_FAILURE() << *error;
        });
    ASSERT_TRUE(test::runUntil([&] { return installed; }));
  }
  void TearDown() override {
    doc->window().destroy();
    doc.reset();
    test::pump(0.05);
  }

  // Turns the callback into a return value by running the main loop until it fires. The result
  // stays empty if the wait runs out, so callers check has_value first.
  std::optional<ToolSetImportResult> import(std::vector<fs::path> files) {
    std::optional<ToolSetImportResult> result;
    ToolSetImporter::importToolSets(*doc, std::move(files), [&](ToolSetImportResult r) { result = std::move(r); });
    test::runUntil([&] { return result.has_value(); }, 30);
    return result;
  }

  std::shared_ptr<Doc> doc;
};

}  // namespace

TEST_F(ToolSetImporterTest, ArchivesAndFilesBecomeToolsAfterTheQuestion) {
  quova::test::ChestFolder dir;
  dir.write("src/Sets/Site.btx", toolSet(zlibHex("Site"), item("Red box", "Square", "<</Subtype/Square/C[1 0 0]>>") +
                                                              item("Picture", "Image", "<</Subtype/Image>>")));
  // A macOS archive sidecar that holds a perfectly valid set: were it read, a third set called
  // Shadow would turn up in the result.
  dir.write("src/__MACOSX/Sets/._Site.btx", toolSet("Shadow", item("Ghost", "Circle", "<</Subtype/Circle>>")));
  fs::create_directories(dir / "src/Sets/Empty");
  ASSERT_TRUE(dir.zip("src", dir / "tools.zip", {"Sets", "__MACOSX"}));
  auto utf16 = dir.write("mep.btx", utf16BE(toolSet("MEP", item("Pen", "Ink", "<</Subtype/Ink/C[0 0 1]>>"))));

  // gone.btx is never written. It sits between two good inputs to show that a file that can't be
  // read costs one note and doesn't stop the one after it.
  auto result = import({dir / "tools.zip", dir / "gone.btx", utf16});
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->sets.size(), 2u);
  EXPECT_EQ(result->sets[0].name, "Site");
  // The square's C[1 0 0] is full red, hence #FF0000, and the tool carries its set's title. The
  // picture is absent here and is listed under skipped instead.
  EXPECT_EQ(result->sets[0].tools,
            (std::vector<Json>{{{"name", "Red box"}, {"type", "rect"}, {"set", "Site"},
                                {"style", {{"stroke", "#FF0000"}}}, {"preset", Json::object()}}}));
  EXPECT_EQ(result->sets[1].name, "MEP");
  ASSERT_EQ(result->sets[1].tools.size(), 1u);
  EXPECT_EQ(result->sets[1].tools[0]["type"], "pen");
  EXPECT_EQ(result->skipped, (std::vector<SkippedTool>{{"Picture", "Image markups have no matching tool"}}));
  EXPECT_EQ(result->notes, (std::vector<std::string>{"Couldn't read gone.btx."}));

  const Json mine = {{"name", "Mine"}, {"type", "cloud"}, {"set", ""}, {"style", Json::object()}};
  // One tool is already there, so the checks below can tell adding from replacing.
  Settings::setToolChest({mine});
  auto question = ToolSetImporter::present(*doc, *result);
  ASSERT_TRUE(question);
  EXPECT_EQ(question->property_text().get_value(), "Import 2 tools from \"Site\", \"MEP\"?");
  // Emitting the response stands in for the click. The chest is read straight afterwards without
  // running the main loop, so the handler has to save before it returns.
  question->response(Gtk::ResponseType::ACCEPT);
  auto chest = Settings::toolChest();
  // One tool kept plus two imported, the old one first and the new ones in the order of their
  // sets.
  ASSERT_EQ(chest.size(), 3u);
  EXPECT_EQ(chest[0], mine);
  EXPECT_EQ(chest[1], result->sets[0].tools[0]);
  EXPECT_EQ(chest[2], result->sets[1].tools[0]);
}

TEST_F(ToolSetImporterTest, CancelKeepsTheChestAndFailuresBecomeNotes) {
  quova::test::ChestFolder dir;
  auto good = dir.write("one.btx", toolSet("One", item("Box", "Square", "<</Subtype/Square>>")));
  // No XML at all: the note must name the file and the reason, while the good file beside it is
  // still imported.
  auto words = dir.write("words.txt", "just words");
  auto result = import({good, words});
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->sets.size(), 1u);
  EXPECT_EQ(result->notes,
            (std::vector<std::string>{"words.txt: This isn't a Revu tool set (text outside the root element)."}));

  Settings::setToolChest({});
  auto question = ToolSetImporter::present(*doc, *result);
  ASSERT_TRUE(question);
  // A single tool takes the singular, where the other test expects "2 tools".
  EXPECT_EQ(question->property_text().get_value(), "Import 1 tool from \"One\"?");
  question->response(Gtk::ResponseType::CANCEL);
  EXPECT_TRUE(Settings::toolChest().empty());
}
