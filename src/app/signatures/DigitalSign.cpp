/*
 * Verifies a document's signatures and drives the command-line runs that list identities, check a
 * file or sign it. check() is a chain: the page lists the signatures, the list is parsed, the file
 * is verified in the background, and the callback gets the result. devLaunch() picks a run from
 * the launch arguments; for signing, digitalSignRun() opens the key, requests the signature,
 * prints the answer and passes on to check() before quitting. The answers come later, so the
 * callbacks hold the document weakly and look again whether it is still there.
 */
#include "app/signatures/DigitalSign.hpp"

#include <glibmm/main.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "core/signatures/SignRequest.hpp"
#include "core/signatures/SignatureCheck.hpp"
#include "platform/crypto/IdentityStore.hpp"
#include "platform/crypto/SignatureTrust.hpp"
#include "platform/crypto/WebViewSignTarget.hpp"
#include "platform/loop/WatchdogTimer.hpp"
#include "platform/process/StartupTiming.hpp"
#include "platform/secrets/SecretStore.hpp"

namespace fs = std::filesystem;

namespace quova::DigitalSign {

namespace {

// A drawn test signature on the first sheet, through the engine's edits; answers the markup's id.
constexpr const char* kDigitalSignTestPicture = R"JS(
const canvas = document.createElement('canvas');
canvas.width = 300; canvas.height = 100;
const g = canvas.getContext('2d');
g.strokeStyle = '#1F3FAF'; g.lineWidth = 6;
g.beginPath(); g.moveTo(10, 70);
g.bezierCurveTo(60, 0, 90, 100, 150, 40);
g.bezierCurveTo(200, 0, 240, 90, 290, 30);
g.stroke();
const id = 'test-signature-' + Date.now().toString(36);
window.quova.applyEdits([{ op: 'put', markup: {
  id, page: 0, type: 'snapshot', geometry: { rect: [200, 120, 308, 156] }, image: canvas.toDataURL('image/png'),
  subject: 'Signature', contents: 'Test Signer',
  signature: { name: 'Test Signer', kind: 'drawn', initials: false, ink: '#1F3FAF' },
  style: { stroke: null, fill: null, width: 0, opacity: 1 },
} }]);
return id;
)JS";

// The engine's answer as a value: JSON text is parsed, anything else taken as it is.
Json digitalSignParsed(const std::optional<Json>& value) {
  // A missing answer and text that is not JSON both become a null value, so the caller has no
  // separate error path. The text "[1]" becomes an array, while an array passes through unchanged.
  if (!value) return Json();
  if (value->is_string()) return json::parse(value->get<std::string>()).value_or(Json());
  return *value;
}

void digitalSignQuit(AppServices& app) {
  // Passes 0 whether the run worked or not, so the outcome has to be read from the lines on
  // stderr. The timer lets the caller return to the main loop first.
  Glib::signal_timeout().connect_once([app = &app] { app->terminate(0); }, 300);
}

// Under "--sign" the keyring is read as it is: a locked one fails the signature instead of prompting.
SecretStore& digitalSignSecrets() {
  static SecretServiceStore secrets(false);
  return secrets;
}

std::string digitalSignLower(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 are where char is signed. Folding goes byte by byte, so letters of several
  // bytes are not folded as characters.
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Signs with the identity, prints the result and the verified signatures of the file the document's
// scheme holds, and quits.
void digitalSignRun(std::weak_ptr<Doc> weak, signatures::Identity identity, Json options) {
  auto doc = weak.lock();
  if (!doc) return;
  // Shared end of success and failure: a failed signature is printed too, and the file is still
  // checked afterwards. Without a document id the file stays empty and check() falls back to the
  // document's own.
  auto finish = [weak](Json result) {
    std::fprintf(stderr, "[sign] %s\n", Doc::json(result).c_str());
    auto d = weak.lock();
    if (!d) return;
    std::optional<fs::path> file;
    if (d->docID()) file = d->schemes().document(*d->docID());
    check(*d, file, [weak](Json verified) {
      std::fprintf(stderr, "[signatures] %s\n", Doc::json(verified).c_str());
      if (auto d2 = weak.lock()) digitalSignQuit(d2->app());
    });
  };
  IdentityStore store = IdentityStore::forLaunch(digitalSignSecrets(), doc->app().args());
  auto key = store.open(identity);
  if (!key) return finish(Json{{"ok", false}, {"error", key.error()}});
  // The request takes the target by reference and answers later; the copy captured by the callback
  // keeps it alive until then.
  auto target = std::make_shared<WebViewSignTarget>(doc->web(), doc->schemes(), doc->docID());
  StartupTiming::mark("sign asked");
  signatures::requestSignature(*target, std::move(*key), identity.name, options, [target, finish](Json result) {
    StartupTiming::mark("sign answered");
    finish(std::move(result));
  });
}

}  // namespace

void check(Doc& doc, std::optional<fs::path> file, std::function<void(Json result)> then) {
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  doc.pageAsync(kListScript, Json::object(),
                [weak, file = std::move(file), then = std::move(then)](std::optional<Json> value, std::optional<std::string> error) {
                  // A page error is handed on as a result, so the caller's one callback covers
                  // failures as well.
                  if (error) return then(signatures::checkFailure(*error));
                  auto doc = weak.lock();
                  std::optional<fs::path> target = file;
                  // The document's path is read when the page has answered, not when check() was
                  // called. A file given by the caller wins and needs no document; with neither,
                  // the result is a failure.
                  if (!target && doc) target = doc->url();
                  if (!target) return then(signatures::checkFailure("no file"));
                  StartupTiming::mark("signatures listed");
                  SignatureTrust::verifyInBackground(*target, digitalSignParsed(value), [then](Json result) {
                    StartupTiming::mark("signatures verified");
                    then(std::move(result));
                  });
                });
}

// The flags are tried in a fixed order: "--sign-identities", then "--signatures", then "--sign".
// True means the run has been taken on, though its work may still be under way on the main loop.
bool devLaunch(Doc& doc) {
  const LaunchArgs& args = doc.app().args();
  AppServices& app = doc.app();
  if (args.has("--sign-identities")) {
    Json names = Json::array();
    for (const auto& identity : IdentityStore::forLaunch(digitalSignSecrets(), args).identities(std::time(nullptr)))
      names.push_back(identity.name);
    std::fprintf(stderr, "[sign] identities %s\n", Doc::json(names).c_str());
    digitalSignQuit(app);
    return true;
  }
  if (args.has("--signatures")) {
    armWatchdog(Watchdog::Kind::Signatures);
    // Holds the application rather than the document, so the run still quits when the answer comes
    // after the document has gone.
    check(doc, std::nullopt, [&app](Json result) {
      std::fprintf(stderr, "[signatures] %s\n", Doc::json(result).c_str());
      digitalSignQuit(app);
    });
    return true;
  }
  auto given = args.after("--sign");
  if (!given) return false;
  armWatchdog(Watchdog::Kind::Sign);
  // Text that is not a JSON object counts as no options at all. The wanted name is then empty, and
  // as an empty string is found in every name, the first identity is chosen.
  Json options = json::parse(*given).value_or(Json::object());
  if (!options.is_object()) options = Json::object();
  const std::string wanted = digitalSignLower(json::str(options, "identity").value_or(""));
  const bool placePicture = json::boolean(options, "placePicture") == true;
  // "afterMs": asked that long after the first sheet is shown, as for a drawing open for a while.
  const auto after = static_cast<unsigned>(std::clamp<std::int64_t>(json::integer(options, "afterMs").value_or(0), 0, 600000));
  // These three steer the run itself and are taken out, so the request gets just the remaining
  // options. The wait was clamped to 0..600000 ms: -5 becomes 0, and 900000 becomes ten minutes.
  options.erase("identity");
  options.erase("placePicture");
  options.erase("afterMs");
  std::optional<signatures::Identity> chosen;
  for (auto& identity : IdentityStore::forLaunch(digitalSignSecrets(), args).identities(std::time(nullptr)))
    if (digitalSignLower(identity.name).find(wanted) != std::string::npos) {
      // The first identity whose name contains the wanted text, ignoring case, wins: "sign"
      // matches "Test Signer". Leaving the loop at once keeps the moved-from identity from being
      // used.
      chosen = std::move(identity);
      break;
    }
  if (!chosen) {
    std::fprintf(stderr, "[sign] {\"ok\":false,\"error\":\"no identity matches\"}\n");
    digitalSignQuit(app);
    return true;
  }
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  // The wait applies only without a test picture; "placePicture" takes precedence and starts at
  // once.
  if (!placePicture && after) {
    Glib::signal_timeout().connect_once(
        [weak, identity = std::move(*chosen), options = std::move(options)]() mutable {
          digitalSignRun(weak, std::move(identity), std::move(options));
        },
        after);
    return true;
  }
  if (!placePicture) {
    digitalSignRun(weak, std::move(*chosen), std::move(options));
    return true;
  }
  doc.pageAsync(kDigitalSignTestPicture, Json::object(),
                [weak, identity = std::move(*chosen), options = std::move(options)](std::optional<Json> value,
                                                                                    std::optional<std::string>) mutable {
                  // The script answers the new markup's id, which ties the signature to that
                  // picture. Without a string answer, signing goes ahead with the options as they
                  // were given.
                  if (value && value->is_string()) options["picture"] = *value;
                  digitalSignRun(weak, std::move(identity), std::move(options));
                });
  return true;
}

}  // namespace quova::DigitalSign
