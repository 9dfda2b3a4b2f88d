/*
 * Checks a switch that is shared by all open windows, kept in a store and shown as a menu item.
 * Fixture connects an InvertDrawing to a fake store, a developer flag and a list of fake windows.
 * Setting or toggling the switch then leaves its trace in the stored value, the write count and
 * each window's recorded script calls and button state. A window whose engine becomes ready later
 * is caught up through engineReady.
 */
#include <gtest/gtest.h>

#include "core/foundation/InvertDrawing.hpp"

namespace quova {
namespace {

// Windows that record what they were told.
struct FakeWindow {
  bool ready = true;
  bool hasBandButton = true;
  std::vector<std::string> calls;
  std::optional<bool> button;
  // The view's functions point back to this FakeWindow, so it must outlive the view and stay where
  // it is. Readiness is read at the time of the call, so changing the flag affects views already
  // handed out.
  InvertDrawing::Window view() {
    InvertDrawing::Window w;
    w.ready = [this] { return ready; };
    w.call = [this](const std::string& js) { calls.push_back(js); };
    if (hasBandButton) w.styleBandButton = [this](bool on) { button = on; };
    return w;
  }
};

// The functions set in the constructor capture this, so a Fixture must not be copied or moved: the
// copy's switch would still use the first one's fields.
struct Fixture {
  // Empty stands for a value never stored, which differs from a stored false.
  std::optional<bool> stored;
  int writes = 0;
  bool dev = false;
  // The pointers aren't owned, and the views are built afresh on each request, so tests can change
  // the list after construction.
  std::vector<FakeWindow*> open;
  InvertDrawing sw;
  Fixture() {
    sw.setStore({[this] { return stored; }, [this](bool v) {
                   stored = v;
                   ++writes;
                 }});
    sw.setDevMode([this] { return dev; });
    sw.setWindows([this] {
      std::vector<InvertDrawing::Window> out;
      for (auto* w : open) out.push_back(w->view());
      return out;
    });
  }
};

TEST(InvertDrawing, InvertingTwiceLeavesEveryWindowAndTheStoreAsTheyWere) {
  Fixture f;
  FakeWindow a, b;
  f.open = {&a, &b};
  EXPECT_FALSE(f.sw.isOn()) << "absent means off";
  f.sw.toggle();
  EXPECT_EQ(std::optional<bool>(true), f.stored);
  EXPECT_EQ((std::vector<std::string>{"window.quova.setInvertDrawing(true)"}), a.calls);
  EXPECT_EQ(std::optional<bool>(true), b.button);
  f.sw.toggle();
  EXPECT_EQ(std::optional<bool>(false), f.stored);
  EXPECT_EQ("window.quova.setInvertDrawing(false)", a.calls.back());
  EXPECT_EQ("window.quova.setInvertDrawing(false)", b.calls.back());
  EXPECT_EQ(std::optional<bool>(false), a.button);
}

// The button and the engine are told separately: the button follows at once, the engine only when
// ready.
TEST(InvertDrawing, AWindowNotYetReadyIsToldOnReadyOnlyWhileTheSwitchIsOn) {
  Fixture f;
  FakeWindow loading;
  loading.ready = false;
  f.open = {&loading};
  f.sw.set(true);
  EXPECT_TRUE(loading.calls.empty()) << "no engine call before ready";
  EXPECT_EQ(std::optional<bool>(true), loading.button) << "its band button follows at once";
  loading.ready = true;
  f.sw.engineReady(loading.view());
  EXPECT_EQ((std::vector<std::string>{"window.quova.setInvertDrawing(true)"}), loading.calls);

  FakeWindow later;
  later.ready = false;
  f.open.push_back(&later);
  // The second window isn't ready here, so this sends it no script; engineReady then sends none
  // either, because the switch is off.
  f.sw.set(false);
  later.ready = true;
  f.sw.engineReady(later.view());
  EXPECT_TRUE(later.calls.empty()) << "a new engine draws normally; nothing is sent while off";
}

TEST(InvertDrawing, UnderADeveloperFlagTheStoredValueIsLeftAlone) {
  Fixture f;
  f.stored = false;
  f.dev = true;
  FakeWindow a;
  f.open = {&a};
  f.sw.set(true);
  // The count would also reveal a write of the same false, which the stored value alone can't
  // show.
  EXPECT_EQ(0, f.writes);
  EXPECT_EQ(std::optional<bool>(false), f.stored);
  EXPECT_TRUE(f.sw.isOn());
  EXPECT_EQ("window.quova.setInvertDrawing(true)", a.calls.back());
}

// The menu item is enabled only while a window is open, and its check mark follows the switch.
TEST(InvertDrawing, MenuItemAndWindowsWithoutABandButton) {
  Fixture f;
  auto menu = f.sw.menuState();
  EXPECT_EQ("Invert Drawing", menu.title);
  EXPECT_EQ("<Control><Alt>i", menu.accelerator);
  EXPECT_FALSE(menu.enabled) << "no document open";
  EXPECT_FALSE(menu.checked);

  FakeWindow bare;
  bare.hasBandButton = false;
  f.open = {&bare};
  f.sw.set(true);
  // A window without a button function still gets its one script call.
  EXPECT_EQ(1u, bare.calls.size());
  menu = f.sw.menuState();
  EXPECT_TRUE(menu.enabled);
  EXPECT_TRUE(menu.checked);
}

}  // namespace
}  // namespace quova
