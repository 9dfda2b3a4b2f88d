// A signature record checked against whatever bytes a file holds: the first 16 bytes give the byte
// range's four numbers, the rest is the file. Whatever the bytes, the record gets a status and a
// sentence, and the signature's DER is cut inside the bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/signatures/SignatureCheck.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 16) return 0;
  std::uint32_t range[4];
  std::memcpy(range, data, sizeof range);
  const std::string_view file(reinterpret_cast<const char*>(data + 16), size - 16);
  const Json record{{"byteRange", {range[0] % 2, range[1] % (file.size() + 2), range[2] % (file.size() + 2), range[3] % (file.size() + 2)}},
                    {"contents", "x"}};
  const Json out = signatures::verifySignature(file, record, {{}, false});
  const std::string status = out.value("status", "");
  if (status != "valid" && status != "untrusted" && status != "invalid" && status != "error") __builtin_trap();
  if (out.value("message", "").empty() || out.contains("contents")) __builtin_trap();
  const std::string bytes = signatures::hexData(file);
  if (bytes.size() > file.size() / 2) __builtin_trap();
  const std::string_view der = signatures::derPrefix(file);
  if (der.data() != file.data() || der.size() > file.size()) __builtin_trap();
  return 0;
}
