// A sealed signature picture as the settings file holds it: any JSON value is looked at, opened with a
// fixed key and counted by the export warning without failing; a value that opens seals again to an
// object that opens to the same picture. The input's first bytes also stand for an iv and its rest
// for the data, so that the Base64 and AES-GCM steps see arbitrary text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/signatures/SignatureCodec.hpp"

using namespace quova;

namespace {

const std::string kFuzzSealKey(32, 'k');

void fuzzSealOpen(const Json& value) {
  (void)SignatureCodec::isSealed(value);
  (void)SignatureCodec::isSignature(value);
  (void)SignatureCodec::exportWarning({value});
  auto picture = SignatureCodec::open(value, kFuzzSealKey);
  if (!picture) return;
  auto again = SignatureCodec::seal(*picture, kFuzzSealKey);
  if (!again || SignatureCodec::open(*again, kFuzzSealKey) != picture) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Json value = Json::parse(text, nullptr, false);
  if (!value.is_discarded()) fuzzSealOpen(value);
  const size_t cut = std::min<size_t>(16, text.size());
  fuzzSealOpen(Json{{"enc", "aes-gcm"}, {"iv", std::string(text.substr(0, cut))}, {"data", std::string(text.substr(cut))}});
  return 0;
}
