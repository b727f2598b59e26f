// The two checks that make an update trustworthy: the manifest's RSA signature by the
// publisher's key, and the installer's SHA-256 named in the signed manifest.
#pragma once

#include <optional>
#include <string_view>

#include "updater/release_manifest.h"

namespace orvel {

inline constexpr unsigned kMinSigningKeyBits = 3072;

// RSASSA-PKCS1-v1_5 with SHA-256 over the manifest's exact bytes, by the build's
// update-signing key; the signature is exactly as long as the key's modulus.
[[nodiscard]] bool verify_manifest_signature(std::string_view manifest, std::string_view signature);

// The same check by the key given as Base64 DER SubjectPublicKeyInfo.
[[nodiscard]] bool verify_manifest_signature_with_key(std::string_view keyBase64, std::string_view manifest,
                                                      std::string_view signature);

// The modulus length of an RSA key given as Base64 DER SubjectPublicKeyInfo; nothing
// when the text is not strict Base64 or names no RSA public key.
[[nodiscard]] std::optional<unsigned> rsa_public_key_bits(std::string_view keyBase64);

// Nothing when the hash provider fails.
[[nodiscard]] std::optional<Sha256Digest> sha256_digest(std::string_view bytes);

}  // namespace orvel
