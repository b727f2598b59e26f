// The signature and hash checks with CNG, against keys and signatures openssl made for
// this run (make_update_keys.sh).
#include "updater/signature_check.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/tools/wine_host_path.h"
#include "tests/tools/wine_scratch.h"
#include "tests/updater/digest_hex.h"
#include "updater/release_settings.h"

namespace orvel {
namespace {

// Reads a fixture from the directory named by ORVEL_UPDATER_KEYS through its Windows path. A
// missing file fails the current test but yields an empty string, so the test runs on and its
// checks fail instead of crashing.
std::string key_file(const wchar_t* name) {
  const auto bytes = test::read_bytes(test::windows_path_of(std::wstring(ORVEL_UPDATER_KEYS) + L"/" + name));
  EXPECT_TRUE(bytes) << "no " << name << ": make_update_keys.sh makes it";
  return bytes.value_or("");
}

class ManifestSignature : public testing::Test {
 protected:
  // Each test gets a fresh fixture, so all three files are read again for every test.
  const std::string key_ = key_file(L"signing.pub.b64");
  const std::string manifest_ = key_file(L"manifest.txt");
  const std::string signature_ = key_file(L"manifest.sig");
};

TEST_F(ManifestSignature, TheSignersOwnSignatureVerifies) {
  // A 3072-bit key gives 384-byte signatures, since 3072 / 8 = 384.
  EXPECT_EQ(signature_.size(), 384u);
  EXPECT_TRUE(verify_manifest_signature_with_key(key_, manifest_, signature_));
}

TEST_F(ManifestSignature, AnyChangedByteFailsIt) {
  // Flips the low bit at the first, the middle and the last manifest byte, so the signature has to
  // cover every position.
  for (const std::size_t at : {std::size_t{0}, manifest_.size() / 2, manifest_.size() - 1}) {
    std::string changed = manifest_;
    changed[at] ^= 0x01;
    EXPECT_FALSE(verify_manifest_signature_with_key(key_, changed, signature_)) << "manifest byte " << at;
  }
  // Flipping the top bit of a signature byte, the first byte included, must also be refused.
  for (const std::size_t at : {std::size_t{0}, std::size_t{200}, signature_.size() - 1}) {
    std::string changed = signature_;
    changed[at] ^= 0x80;
    EXPECT_FALSE(verify_manifest_signature_with_key(key_, manifest_, changed)) << "signature byte " << at;
  }
  // The signed bytes include the trailing newline, so dropping it must fail.
  EXPECT_FALSE(verify_manifest_signature_with_key(key_, manifest_.substr(0, manifest_.size() - 1), signature_))
      << "without the final LF";
}

TEST_F(ManifestSignature, ASignatureOfAnotherLengthIsRefused) {
  EXPECT_FALSE(verify_manifest_signature_with_key(key_, manifest_, signature_.substr(1)));
  EXPECT_FALSE(verify_manifest_signature_with_key(key_, manifest_, std::string(1, '\0') + signature_))
      << "a leading zero byte changes no number but the length";
  EXPECT_FALSE(verify_manifest_signature_with_key(key_, manifest_, ""));
}

TEST_F(ManifestSignature, OnlyPkcs1PaddingCounts) {
  // A PSS signature from the same key has the right 384-byte length, so only its padding can cause
  // the refusal.
  const std::string pss = key_file(L"manifest.pss.sig");
  EXPECT_EQ(pss.size(), 384u);
  EXPECT_FALSE(verify_manifest_signature_with_key(key_, manifest_, pss));
}

TEST_F(ManifestSignature, AKeyShorterThan3072BitsIsRefusedEvenWithItsOwnSignature) {
  const std::string shortKey = key_file(L"short.pub.b64");
  const std::string shortSignature = key_file(L"manifest.short.sig");
  // 256 bytes is the signature length of a 2048-bit key, which is refused by its size although the
  // signature matches it.
  EXPECT_EQ(shortSignature.size(), 256u);
  EXPECT_FALSE(verify_manifest_signature_with_key(shortKey, manifest_, shortSignature));
}

TEST_F(ManifestSignature, AKeyTextThatIsNotStrictBase64OrNoKeyIsRefused) {
  // A trailing newline and a blank inside the key text are both refused as departures from strict
  // Base64.
  EXPECT_FALSE(verify_manifest_signature_with_key(key_ + "\n", manifest_, signature_));
  EXPECT_FALSE(verify_manifest_signature_with_key(key_.substr(0, 100) + " " + key_.substr(100), manifest_, signature_));
  EXPECT_FALSE(verify_manifest_signature_with_key("", manifest_, signature_));
  EXPECT_FALSE(verify_manifest_signature_with_key("AAAA", manifest_, signature_)) << "not a public key";
}

TEST(SigningKeys, MeasuredFromTheImportedKey) {
  EXPECT_EQ(rsa_public_key_bits(kShippedReleaseSettings.updateSigningKey), 3072u) << "the shipped key";
  // Pins the exact length of the shipped Base64 text alongside its measured bit count.
  EXPECT_EQ(kShippedReleaseSettings.updateSigningKey.size(), 564u);
  EXPECT_EQ(rsa_public_key_bits(key_file(L"signing.pub.b64")), 3072u);
  EXPECT_EQ(rsa_public_key_bits(key_file(L"short.pub.b64")), 2048u);
  // Text that is no public key yields no bit count.
  EXPECT_FALSE(rsa_public_key_bits("AAAA"));
}

TEST(Sha256, KnownAnswers) {
  // A failed hash maps to an empty string, so it shows up as a mismatch against the expected hex
  // instead of dereferencing an empty optional.
  const auto hex = [](const std::optional<Sha256Digest>& d) { return d ? test::digest_hex(*d) : std::string(); };
  EXPECT_EQ(hex(sha256_digest("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex(sha256_digest("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex(sha256_digest(std::string(1000000, 'a'))),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
}  // namespace orvel
