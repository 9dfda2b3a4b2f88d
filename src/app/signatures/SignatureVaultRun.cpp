/*
 * Runs a developer check of saved signatures from the command line. launch() takes over when the
 * flag is given: it refuses to work outside a settings suite, may save one typed signature, reads
 * the list back both through Signatures and raw from the store, and prints what report() makes of
 * the two on stderr. Once it has taken over, it asks the application to quit with code 0, even
 * after a refusal or a failed rendering.
 */
#include "app/signatures/SignatureVaultRun.hpp"

#include <glib.h>
#include <glibmm/main.h>

#include <cstdio>
#include <cstdlib>

#include "app/shell/AppServices.hpp"
#include "app/signatures/SignatureRender.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/shell/LaunchArgs.hpp"
#include "core/signatures/SignatureCodec.hpp"
#include "core/signatures/SignaturePictures.hpp"
#include "platform/secrets/SignatureKeyring.hpp"

namespace quova::SignatureVaultRun {

namespace {

constexpr const char* kVaultRunFlag = "--signature-vault";
constexpr const char* kVaultRunSampleName = "Ada Lane";

std::string vaultRunSha(const std::string& text) {
  gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(text.data()), text.size());
  std::string out(hex ? hex : "");
  g_free(hex);
  return out;
}

void vaultRunQuit(AppServices& app) {
  // The quit waits for an idle turn, so launch() can return to its caller first; `app` is held by
  // reference and must live until then.
  Glib::signal_idle().connect_once([&app] { app.terminate(0); });
}

}  // namespace

Json report(const std::vector<Json>& saved, const Json& stored, const std::string& keyPath) {
  Json sha = Json::array();
  for (const auto& entry : saved) {
    const Json* image = nullptr;
    if (auto preset = entry.find("preset"); preset != entry.end() && preset->is_object())
      if (auto it = preset->find("image"); it != preset->end()) image = &*it;
    // An entry without an image text still adds a digest, that of empty text, so `sha` keeps one
    // item per saved entry in the same order.
    sha.push_back(vaultRunSha(image && image->is_string() ? image->get<std::string>() : std::string()));
  }
  int sealed = 0, plain = 0;
  if (stored.is_array())
    for (const auto& entry : stored) {
      // The two counts come from separate tests, so an entry that passes neither shows up in
      // neither number.
      if (SignatureCodec::isSignature(entry)) ++plain;
      if (!entry.is_object()) continue;
      if (auto preset = entry.find("preset"); preset != entry.end() && preset->is_object())
        if (auto image = preset->find("image"); image != preset->end() && SignatureCodec::isSealed(*image)) ++sealed;
    }
  return {{"signatures", saved.size()}, {"sha", sha}, {"sealed", sealed}, {"plain", plain}, {"key", keyPath}};
}

bool launch(AppServices& app) {
  const LaunchArgs& args = app.args();
  if (!args.has(kVaultRunFlag)) return false;
  const char* suite = std::getenv("QUOVA_DEFAULTS_SUITE");
  if (!suite || !*suite || !Settings::usesSuite()) {
    std::fprintf(stderr,
                 "[signature-vault] set QUOVA_DEFAULTS_SUITE: --signature-vault never touches the real settings or "
                 "the keyring\n");
    vaultRunQuit(app);
    return true;
  }
  if (args.after(kVaultRunFlag) == "store") {
    std::string name = kVaultRunSampleName;
    // A word starting with "-" is taken for another option: "store --x" keeps the sample name,
    // while "store Bob" uses Bob.
    if (auto given = args.after("store"); given && !given->starts_with("-")) name = *given;
    const auto ink = Signatures::inks[1];
    auto picture = SignatureRender::renderTyped(name, SignatureRender::defaultFace(), SignatureRender::colourOf(ink.hex));
    if (!picture) {
      std::fprintf(stderr, "[signature-vault] render failed\n");
      vaultRunQuit(app);
      return true;
    }
    Signatures::save({Signatures::entry(name, picture->png, picture->aspect, "typed", false, ink.hex)});
  }
  auto saved = Signatures::saved();
  Json stored = Settings::store().object(SettingsKey::toolChest).value_or(Json::array());
  Json line = report(saved, stored, SignatureKeys::scratchKeyPath().value_or(""));
  std::fprintf(stderr, "[signature-vault] %s\n", json::containerText(line).c_str());
  vaultRunQuit(app);
  return true;
}

}  // namespace quova::SignatureVaultRun
