// Sealing signature pictures at rest: the AES-GCM codec, the sealer's caches through the vault, and the
// export warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/chest/SignatureVault.hpp"
#include "core/navigation/SheetThumbnail.hpp"
#include "core/signatures/SignatureCodec.hpp"
#include "core/signatures/SignatureSealer.hpp"

namespace quova {
namespace {

// Exercises picture sealing at two levels. The codec tests call SignatureCodec directly with an
// explicit key, while the fixture's tests go through the static SignatureVault, where installWith
// has put a SignatureSealer over a CountedKeys source. Entries built by sealEntry pass through
// sealAll and openAll and are compared at preset.image. The expected results lean on one fact:
// sealing uses a new nonce, so two equal sealed objects mean that a cache answered. TearDown takes
// the sealer out again, which keeps its key and caches from reaching the next test.
const std::string kSealKeyA(32, 'a');
const std::string kSealKeyB(32, 'b');
// The tests compare this value as text. Its "iVBOR" part is what the first codec test searches for
// in the sealed form.
const std::string kSealPicture = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk";

// A key source that counts how often it is asked.
class CountedKeys final : public KeyProvider {
 public:
  explicit CountedKeys(std::optional<std::string> key) : key_(std::move(key)) {}
  std::optional<std::string> currentKey() override {
    // Counted before the answer is given, so a request that finds no key counts as well.
    ++asked;
    return key_;
  }
  // Public so that a test can read the count through the pointer it shares with the sealer.
  int asked = 0;

 private:
  std::optional<std::string> key_;
};

// The image is Json rather than text because a stored entry holds either a data URL or a sealed
// object in the same place. The aspect beside it is a neighbour that opening must leave alone.
Json sealEntry(Json image, std::string type = "snapshot") {
  return {{"name", "Ada Lane"}, {"type", type}, {"set", "Signatures"}, {"preset", {{"image", image}, {"aspect", 2.5}}}};
}

std::string sealB64(const std::string& bytes) { return SignatureCodec::base64(bytes); }

class SignatureSealingTest : public ::testing::Test {
 protected:
  // Returns the key source, which the sealer goes on using, so the test can check afterwards how
  // often it was asked.
  std::shared_ptr<CountedKeys> installWith(std::optional<std::string> key) {
    auto keys = std::make_shared<CountedKeys>(std::move(key));
    SignatureVault::install(std::make_shared<SignatureSealer>(keys));
    return keys;
  }
  // The vault is reached through static calls, so a sealer left installed would outlast the test
  // that made it.
  void TearDown() override { SignatureVault::install(nullptr); }
};

TEST(SignatureCodecTest, SealedPictureOpensWithItsKeyOnlyAndHasTheStoredShape) {
  auto sealed = SignatureCodec::seal(kSealPicture, kSealKeyA);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->size(), 3u);
  EXPECT_EQ(sealed->at("enc"), "aes-gcm");
  // A GCM nonce of 12 bytes gives 12 / 3 * 4 = 16 base64 characters, with no padding.
  EXPECT_EQ(sealed->at("iv").get<std::string>().size(), 16u);
  auto data = SheetThumbnail::base64(sealed->at("data").get<std::string>());
  ASSERT_TRUE(data);
  // GCM ciphertext is as long as its plaintext; the 16 extra bytes are the authentication tag,
  // stored together with it.
  EXPECT_EQ(data->size(), kSealPicture.size() + 16);
  EXPECT_EQ(sealed->dump().find("iVBOR"), std::string::npos);
  EXPECT_EQ(SignatureCodec::open(*sealed, kSealKeyA), kSealPicture);
  // A wrong key fails the tag check, so the answer is no picture rather than garbled bytes.
  EXPECT_EQ(SignatureCodec::open(*sealed, kSealKeyB), std::nullopt);
  // A fresh nonce each time.
  EXPECT_NE(SignatureCodec::seal(kSealPicture, kSealKeyA)->at("iv"), sealed->at("iv"));
}

TEST(SignatureCodecTest, DamagedSealedObjectsDoNotOpenButStaySealed) {
  Json good = *SignatureCodec::seal(kSealPicture, kSealKeyA);
  std::string data = good.at("data").get<std::string>();
  std::string changed = data;
  // Both replacements are base64 letters, so the text still decodes and the refusal has to come
  // from the tag check. Choosing by the present letter guarantees a real change.
  changed[4] = changed[4] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    Json value;
  };
  // The lengths sit right beside the limits: 11 and 13 bytes around the 12 of a nonce, and 15
  // bytes of data, one short of a tag. The 12-byte iv has a valid shape but is not the one used
  // for sealing.
  const std::vector<Case> cases = {
      {"iv of 11 bytes", {{"enc", "aes-gcm"}, {"iv", sealB64(std::string(11, 'n'))}, {"data", data}}},
      {"iv of 13 bytes", {{"enc", "aes-gcm"}, {"iv", sealB64(std::string(13, 'n'))}, {"data", data}}},
      {"another iv", {{"enc", "aes-gcm"}, {"iv", sealB64(std::string(12, 'n'))}, {"data", data}}},
      {"data of 15 bytes", {{"enc", "aes-gcm"}, {"iv", good.at("iv")}, {"data", sealB64(std::string(15, 'd'))}}},
      {"one character of data changed", {{"enc", "aes-gcm"}, {"iv", good.at("iv")}, {"data", changed}}},
      {"no iv", {{"enc", "aes-gcm"}, {"data", data}}},
      {"data not text", {{"enc", "aes-gcm"}, {"iv", good.at("iv")}, {"data", 7}}},
      {"data with a line break", {{"enc", "aes-gcm"}, {"iv", good.at("iv")}, {"data", data.substr(0, 8) + "\n" + data.substr(8)}}},
  };
  for (const auto& c : cases) {
    // Recognition must not depend on whether the object opens: even with iv missing or data a
    // number, it still counts as sealed.
    EXPECT_TRUE(SignatureCodec::isSealed(c.value)) << c.what;
    EXPECT_EQ(SignatureCodec::open(c.value, kSealKeyA), std::nullopt) << c.what;
  }
}

TEST(SignatureCodecTest, PlainBytesThatAreNotUtf8DoNotOpen) {
  // The length is two invalid bytes plus the eight of " picture", 10 in all. Key and tag are right
  // here, so the refusal comes from checking the opened bytes as UTF-8.
  auto sealed = SignatureCodec::seal(std::string("\xff\xfe picture", 10), kSealKeyA);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(SignatureCodec::open(*sealed, kSealKeyA), std::nullopt);
}

TEST(SignatureCodecTest, OnlyPicturesInTheClearOfSnapshotsAreSignatures) {
  struct Case {
    const char* what;
    Json entry;
    bool signature;
  };
  // An entry counts when its type is snapshot, its preset is an object and the image is text
  // holding an image data URL. A sealed picture is an object, so it falls out and is not sealed a
  // second time.
  const std::vector<Case> cases = {
      {"png data URL", sealEntry(kSealPicture), true},
      {"other picture type", sealEntry("data:image/jpeg;base64,AAAA"), true},
      {"text not a data URL", sealEntry("https://example.com/a.png"), false},
      {"sealed picture", sealEntry(Json{{"enc", "aes-gcm"}, {"iv", ""}, {"data", ""}}), false},
      {"another tool type", sealEntry(kSealPicture, "stamp"), false},
      {"preset not an object", {{"type", "snapshot"}, {"preset", "data:image/png"}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(SignatureCodec::isSignature(c.entry), c.signature) << c.what;
}

TEST(SignatureCodecTest, ExportWarningCountsThePicturesInTheClear) {
  const Json other = sealEntry("https://example.com/a.png");
  // No value, rather than a text with a count of 0, tells the caller there is nothing to warn
  // about.
  EXPECT_EQ(SignatureCodec::exportWarning({other}), std::nullopt);
  EXPECT_EQ(SignatureCodec::exportWarning({sealEntry(kSealPicture), other}),
            "This set contains 1 signature picture, which will be readable by anyone who has the file.");
  EXPECT_EQ(SignatureCodec::exportWarning({sealEntry(kSealPicture), other, sealEntry(kSealPicture)}),
            "This set contains 2 signature pictures, which will be readable by anyone who has the file.");
}

TEST_F(SignatureSealingTest, PictureOpenedFromTheStoreSealsBackToTheSameObject) {
  installWith(kSealKeyA);
  // Sealed with the codec and not the vault, so the sealer first meets this object in openAll.
  Json stored = *SignatureCodec::seal(kSealPicture, kSealKeyA);
  auto opened = SignatureVault::openAll({sealEntry(stored)});
  EXPECT_FALSE(opened.heldClear);
  ASSERT_EQ(opened.entries[0]["preset"]["image"], kSealPicture);
  EXPECT_EQ(opened.entries[0]["preset"]["aspect"], 2.5);
  auto sealed = SignatureVault::sealAll(opened.entries);
  // A new seal would carry another nonce and differ. Equality shows that opening remembered which
  // object the picture came from, so saving an untouched entry does not alter it.
  EXPECT_EQ(sealed[0]["preset"]["image"], stored);
}

TEST_F(SignatureSealingTest, SealingTwiceGivesOneObjectAndAsksTheKeyOncePerPicture) {
  auto keys = installWith(kSealKeyA);
  const std::string other = "data:image/png;base64,AAAA";
  std::vector<Json> plain = {sealEntry(kSealPicture), sealEntry(other), sealEntry(kSealPicture)};
  auto first = SignatureVault::sealAll(plain);
  auto second = SignatureVault::sealAll(plain);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first[0]["preset"]["image"], first[2]["preset"]["image"]);
  EXPECT_TRUE(SignatureCodec::isSealed(first[1]["preset"]["image"]));
  // Two calls with three entries make six pictures to seal, but just two distinct texts. The other
  // four are answered without asking for the key.
  EXPECT_EQ(keys->asked, 2);
}

TEST_F(SignatureSealingTest, OnlyPlainSignaturesAreSealedAndOpenAllReportsThem) {
  installWith(kSealKeyA);
  Json sealedElsewhere = *SignatureCodec::seal("data:image/png;base64,BBBB", kSealKeyA);
  std::vector<Json> list = {sealEntry(kSealPicture), sealEntry(sealedElsewhere), sealEntry("note.png"),
                            {{"name", "Cloud"}, {"type", "cloud"}}};
  auto sealed = SignatureVault::sealAll(list);
  EXPECT_TRUE(SignatureCodec::isSealed(sealed[0]["preset"]["image"]));
  // Whole entries are compared from here on, so an already sealed picture, an image that is no
  // data URL and an entry without a preset must pass through unchanged.
  EXPECT_EQ(sealed[1], list[1]);
  EXPECT_EQ(sealed[2], list[2]);
  EXPECT_EQ(sealed[3], list[3]);

  auto mixed = SignatureVault::openAll({list[0], list[1]});
  // One picture in the clear is enough to set the flag, even next to a sealed one. The caller can
  // learn from it that the stored list still holds readable pictures.
  EXPECT_TRUE(mixed.heldClear);
  EXPECT_EQ(mixed.entries[0]["preset"]["image"], kSealPicture);
  EXPECT_EQ(mixed.entries[1]["preset"]["image"], "data:image/png;base64,BBBB");
  EXPECT_FALSE(SignatureVault::openAll({list[1]}).heldClear);
}

TEST_F(SignatureSealingTest, AnObjectWhoseIvChangedIsNotOpenedFromTheCache) {
  installWith(kSealKeyA);
  Json stored = *SignatureCodec::seal(kSealPicture, kSealKeyA);
  // This first opening succeeds and gives the cache a chance to remember the picture.
  ASSERT_EQ(SignatureVault::openAll({sealEntry(stored)}).entries[0]["preset"]["image"], kSealPicture);
  Json altered = stored;
  altered["iv"] = sealB64(std::string(12, 'z'));
  // The data is the same as before and only the iv differs. A cache looked up by data alone would
  // return the picture; instead the tag check fails and the object stays as it was.
  EXPECT_EQ(SignatureVault::openAll({sealEntry(altered)}).entries[0]["preset"]["image"], altered);
}

TEST_F(SignatureSealingTest, WithoutAKeyPicturesStayAsTheyAreAndOneLineSaysSo) {
  installWith(std::nullopt);
  // Sealed directly with a key the vault does not have, which gives the list one picture that
  // can't be opened and one that can't be sealed.
  Json stored = *SignatureCodec::seal(kSealPicture, kSealKeyA);
  std::vector<Json> list = {sealEntry(stored), sealEntry(kSealPicture)};
  ::testing::internal::CaptureStderr();
  auto opened = SignatureVault::openAll(list);
  auto sealed = SignatureVault::sealAll(opened.entries);
  EXPECT_EQ(SignatureVault::currentKey(), std::nullopt);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(opened.entries, list);
  EXPECT_EQ(sealed, list);
  // Opening, sealing and currentKey all run into the missing key, yet the exact comparison allows
  // the line once.
  EXPECT_EQ(err, "[signatures] no key for the signature pictures; they are kept as they are\n");
}

TEST_F(SignatureSealingTest, AnotherKeyLeavesThePictureSealed) {
  installWith(kSealKeyB);
  Json stored = *SignatureCodec::seal(kSealPicture, kSealKeyA);
  auto opened = SignatureVault::openAll({sealEntry(stored)});
  EXPECT_EQ(opened.entries[0]["preset"]["image"], stored);
  // The picture that key B could not open is still a sealed object, so sealAll passes it on
  // instead of wrapping it in a second layer.
  EXPECT_EQ(SignatureVault::sealAll(opened.entries)[0]["preset"]["image"], stored);
}

TEST(OnceKeyProviderTest, AsksItsSourceOnceWhateverItAnswered) {
  // The empty answer matters: "no key" has to be remembered as an answer and not mistaken for "not
  // asked yet".
  for (std::optional<std::string> answer : {std::optional<std::string>(kSealKeyA), std::optional<std::string>()}) {
    auto source = std::make_shared<CountedKeys>(answer);
    OnceKeyProvider once(source);
    EXPECT_EQ(once.currentKey(), answer);
    EXPECT_EQ(once.currentKey(), answer);
    EXPECT_EQ(source->asked, 1);
  }
}

}  // namespace
}  // namespace quova
