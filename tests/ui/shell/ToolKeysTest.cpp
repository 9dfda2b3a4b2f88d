// Single keys typed over the drawing choose tools: real key presses through the X server.
#include <gtest/gtest.h>

#include "app/shell/ToolKeyMonitor.hpp"
#include "core/shell/MenuKey.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/ui/shell/ShellFixture.hpp"
// Last: it brings the X11 headers and their macros.
#include "tests/support/UiTest.hpp"
#undef KeyPress  // X11's event code; ours is the key press type

using namespace quova;

namespace {

class ToolKeys : public test::ShellTest {
 protected:
  // Records the engine's setTool calls (and passes them on when the engine has the function).
  void recordToolCalls(Doc& doc) {
    doc.call(
        "(() => { const q = window.quova; const original = q.setTool; window.toolCalls = [];"
        " q.setTool = function (...a) { window.toolCalls.push(a);"
        " return original ? original.apply(this, a) : undefined; }; })()");
  }
  Json toolCalls(Doc& doc) { return test::evaluate(doc, "JSON.stringify(window.toolCalls || [])").value_or(Json::array()); }
};

TEST_F(ToolKeys, KeysOverTheDrawingChooseTools) {
  auto& keyboard = uitest::XInput::get();
  ASSERT_TRUE(keyboard.available());
  start({(test::kFixtures / "outline.pdf").string()});
  delegate->launch();
  ASSERT_TRUE(delegate->keyMonitorInstalled());
  ASSERT_EQ(delegate->docs().size(), 1u);
  auto doc = delegate->docs()[0];
  ASSERT_TRUE(loaded(*doc));
  recordToolCalls(*doc);
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
  gtk_widget_grab_focus(GTK_WIDGET(doc->web()));
  test::pump(0.2);

  // "r" over the drawing chooses the rectangle tool, as the engine's "tool" message confirms.
  keyboard.chord({GDK_KEY_r});
  EXPECT_TRUE(test::runUntil([&] { return doc->tool() == "rect"; }, 10)) << doc->tool();
  std::vector<Json> wanted{Json::array({"rect", {{"sticky", false}}})};

  // Each further press, and the tool it chooses (none: the press goes on to the drawing).
  struct Case {
    std::initializer_list<guint> keys;
    std::optional<std::string> tool;
  };
  for (const auto& c : {Case{{GDK_KEY_Shift_L, GDK_KEY_r}, {}}, Case{{GDK_KEY_Shift_L, GDK_KEY_v}, "pan"},
                        Case{{GDK_KEY_v}, "select"}, Case{{GDK_KEY_Control_L, GDK_KEY_e}, {}},
                        Case{{GDK_KEY_Alt_L, GDK_KEY_Shift_L, GDK_KEY_r}, "viewport"}, Case{{GDK_KEY_Caps_Lock}, {}},
                        Case{{GDK_KEY_e}, "ellipse"}, Case{{GDK_KEY_Caps_Lock}, {}}, Case{{GDK_KEY_5}, {}}}) {
    keyboard.chord(c.keys);
    if (c.tool) wanted.push_back(Json::array({*c.tool, {{"sticky", false}}}));
    test::pump(0.15);
  }
  Json calls;
  test::runUntil(
      [&] {
        calls = toolCalls(*doc);
        return calls.size() >= wanted.size();
      },
      10);
  EXPECT_EQ(calls, Json(wanted));
}

TEST_F(ToolKeys, KeysElsewhereGoOnUnchanged) {
  start({(test::kFixtures / "outline.pdf").string()});
  delegate->launch();
  auto doc = delegate->docs()[0];
  ASSERT_TRUE(loaded(*doc));
  recordToolCalls(*doc);
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
  gtk_widget_grab_focus(GTK_WIDGET(doc->web()));
  KeyPress r{"r", 0};
  EXPECT_TRUE(delegate->handleToolShortcut(r, doc->window()));

  // The engine edits a text markup: letters go to the editor.
  doc->receive({{"type", "editing"}, {"active", true}});
  EXPECT_FALSE(delegate->handleToolShortcut(r, doc->window()));
  doc->receive({{"type", "editing"}, {"active", false}});
  // A press in another window of the application.
  Gtk::Window other;
  EXPECT_FALSE(delegate->handleToolShortcut(r, other));
  // The focus is in the window but not in the drawing.
  doc->statusLeft().grab_focus();
  EXPECT_FALSE(delegate->handleToolShortcut(r, doc->window()));
  // Ctrl and Super never choose a tool.
  gtk_widget_grab_focus(GTK_WIDGET(doc->web()));
  EXPECT_FALSE(delegate->handleToolShortcut({"r", KeyModifier::Ctrl}, doc->window()));
  EXPECT_FALSE(delegate->handleToolShortcut({"r", KeyModifier::Super}, doc->window()));
  EXPECT_TRUE(delegate->handleToolShortcut({"e", KeyModifier::CapsLock}, doc->window()));

  Json calls;
  test::runUntil(
      [&] {
        calls = toolCalls(*doc);
        return calls.size() >= 2;
      },
      10);
  EXPECT_EQ(calls, Json::parse(R"([["rect", {"sticky": false}], ["ellipse", {"sticky": false}]])"));
}

TEST_F(ToolKeys, AToolKeyBeforeTheEngineIsReadyIsRefusedVisiblyThenChoosesTheTool) {
  start({(test::kFixtures / "outline.pdf").string()});
  delegate->launch();
  ASSERT_EQ(delegate->docs().size(), 1u);
  auto doc = delegate->docs()[0];
  // The engine answers on later turns of the main loop: it cannot take a tool yet.
  ASSERT_FALSE(doc->isReady());
  // The launch's first window makes its web view after its first frame: until then the drawing's
  // stand-in holds the focus.
  ASSERT_NE(doc->drawingWidget(), nullptr);
  doc->drawingWidget()->grab_focus();
  KeyPress r{"r", 0};
  EXPECT_TRUE(delegate->handleToolShortcut(r, doc->window()));
  auto cursor = doc->window().get_cursor();
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->get_name(), "progress");

  // The busy pointer goes once the engine is ready; the refused key chose nothing meanwhile.
  ASSERT_TRUE(loaded(*doc));
  ASSERT_TRUE(test::runUntil([&] { return doc->isReady() && !doc->window().get_cursor(); }, 30));
  test::pump(0.2);
  EXPECT_NE(doc->tool(), "rect");
  gtk_widget_grab_focus(GTK_WIDGET(doc->web()));
  EXPECT_TRUE(delegate->handleToolShortcut(r, doc->window()));
  EXPECT_TRUE(test::runUntil([&] { return doc->tool() == "rect"; }, 10)) << doc->tool();
}

}  // namespace
