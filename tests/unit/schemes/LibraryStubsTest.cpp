#include "platform/process/LibraryStubs.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// The libraries only some commands use are bound group by group, each at its first call. Each case runs
// in a child process, since a process binds each group once.

TEST(LibraryStubsDeathTest, AGroupWhoseLibraryOrFunctionIsMissingEndsTheProgramWithStatusOneAndSaysWhy) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* missingLibrary[] = {"/no/such/libsqlite3.so.0", nullptr};
  const char* presentLibrary[] = {"libm.so.6", nullptr};
  const char* names[] = {"cos", "quova_no_such_function", nullptr};
  void* slots[2] = {};
  EXPECT_EXIT(quova_library_stubs_bind(missingLibrary, names, slots, 1, 0), testing::ExitedWithCode(1),
              "^quova: a library could not be loaded: /no/such/libsqlite3.so.0: cannot open shared object file");
  EXPECT_EXIT(quova_library_stubs_bind(presentLibrary, names, slots, 2, 0), testing::ExitedWithCode(1),
              "^quova: a library could not be loaded: quova_no_such_function: not found in libm.so.6");
}

// Binds libm's group through its second stub, then zlib's: the first binding leaves the other group's
// slots as they were, a second call of a bound group binds nothing again, and every slot holds its own
// library's function. Ends with 7 when all of that holds.
[[noreturn]] static void bindTwoGroupsInChild() {
  const char* mathLibraries[] = {"libm.so.6", nullptr};
  const char* mathNames[] = {"cos", "ldexp", nullptr};
  void* mathSlots[2] = {};
  const char* zlibLibraries[] = {"libz.so.1", nullptr};
  const char* zlibNames[] = {"zlibVersion", nullptr};
  void* zlibSlots[1] = {};

  void* ldexp = quova_library_stubs_bind(mathLibraries, mathNames, mathSlots, 2, 1);
  void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_NOLOAD);
  bool right = ldexp == mathSlots[1] && mathSlots[0] == dlsym(libm, "cos") && mathSlots[1] == dlsym(libm, "ldexp") &&
               reinterpret_cast<double (*)(double, int)>(ldexp)(0.75, 2) == 3.0 && zlibSlots[0] == nullptr;
  // Bound already: a second call fills no slot again, so a slot changed since stays as it is.
  mathSlots[0] = reinterpret_cast<void*>(&bindTwoGroupsInChild);
  right = right && quova_library_stubs_bind(mathLibraries, mathNames, mathSlots, 2, 0) ==
                       reinterpret_cast<void*>(&bindTwoGroupsInChild);

  void* version = quova_library_stubs_bind(zlibLibraries, zlibNames, zlibSlots, 1, 0);
  void* libz = dlopen("libz.so.1", RTLD_NOW | RTLD_NOLOAD);
  right = right && libz && version == dlsym(libz, "zlibVersion") &&
          std::strlen(reinterpret_cast<const char* (*)()>(version)()) > 0;
  std::_Exit(right ? 7 : 3);
}

TEST(LibraryStubsDeathTest, EachGroupIsBoundOnceAtItsOwnFirstCall) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(bindTwoGroupsInChild(), testing::ExitedWithCode(7), "");
}
