#include "platform/web/WebEngineLoad.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace quova;

namespace {

struct WebEngineLoadCase {
  std::vector<std::string> libraries;
  std::string failureNames;  // empty when every library loads
};

}  // namespace

TEST(WebEngineLoad, LoadsEveryLibraryOrNamesTheFirstThatFails) {
  const std::vector<WebEngineLoadCase> cases = {
      {{"libm.so.6"}, ""},
      {{"libm.so.6", "libwebkitgtk-6.0.so.4"}, ""},
      {{"/no/such/folder/libwebkitgtk-6.0.so.4"}, "/no/such/folder/libwebkitgtk-6.0.so.4"},
      {{"libm.so.6", "libquova-no-such-engine.so.9", "/no/such/second.so"}, "libquova-no-such-engine.so.9"},
  };
  for (const auto& c : cases) {
    auto failure = WebEngineLoad::load(c.libraries);
    if (c.failureNames.empty()) {
      EXPECT_FALSE(failure) << *failure;
    } else {
      ASSERT_TRUE(failure) << c.failureNames;
      EXPECT_NE(failure->find(c.failureNames), std::string::npos) << *failure;
      EXPECT_EQ(failure->find("second.so"), std::string::npos) << *failure;
    }
  }
}

// The binder ends the process as the program does when its engine can't be had: one line saying so,
// status 1. Each runs in a child process, since a process binds its stubs once.
TEST(WebEngineLoadDeathTest, AStubWhoseLibraryOrFunctionIsMissingEndsTheProgramWithStatusOneAndSaysWhy) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* missingLibrary[] = {"libm.so.6", "/no/such/libwebkitgtk-6.0.so.4", nullptr};
  const char* presentLibrary[] = {"libm.so.6", nullptr};
  const char* names[] = {"cos", "quova_no_such_function", nullptr};
  void* slots[2] = {};
  EXPECT_EXIT(quova_web_stubs_bind(missingLibrary, names, slots, 1, 0), testing::ExitedWithCode(1),
              "^quova: the web engine could not be loaded: /no/such/libwebkitgtk-6.0.so.4: cannot open shared object file");
  EXPECT_EXIT(quova_web_stubs_bind(presentLibrary, names, slots, 2, 0), testing::ExitedWithCode(1),
              "^quova: the web engine could not be loaded: .*quova_no_such_function");
}

// In a child process: binds cos and ldexp of libm through the stub of ldexp, then ends with 7 when both
// slots hold the library's functions and the one returned is ldexp's.
[[noreturn]] static void bindLibmInChild() {
  const char* libraries[] = {"libm.so.6", nullptr};
  const char* names[] = {"cos", "ldexp", nullptr};
  void* slots[2] = {};
  void* bound = quova_web_stubs_bind(libraries, names, slots, 2, 1);
  void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_NOLOAD);
  bool right = bound == slots[1] && slots[0] == dlsym(libm, "cos") && slots[1] == dlsym(libm, "ldexp") &&
               reinterpret_cast<double (*)(double, int)>(bound)(0.75, 2) == 3.0;
  std::_Exit(right ? 7 : 3);
}

TEST(WebEngineLoadDeathTest, AStubWhoseLibraryLoadsIsBoundWithEverySlot) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(bindLibmInChild(), testing::ExitedWithCode(7), "");
}
