// A file offered as an identity (PKCS#12) or the PEM chain beside it: whatever the bytes, reading them
// answers a key with its certificate, a failure, or no certificate, and never more.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/signatures/IdentityFile.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const char* password : {"", "password"}) {
    auto opened = signatures::openPkcs12(bytes, password);
    if (opened && (!opened->key || !opened->certificate)) __builtin_trap();
  }
  (void)signatures::firstPemCertificate(bytes);
  return 0;
}
