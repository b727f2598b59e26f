/*
 * Implements the manifest signature check and SHA-256 with CNG. A Base64 key is decoded strictly,
 * parsed as a SubjectPublicKeyInfo and imported as a CNG key; its modulus length, read from an
 * exported public blob, sets both the minimum key size and the exact signature length before the
 * manifest's hash is verified with PKCS#1 v1.5 padding.
 */
#include "updater/signature_check.h"

#include <windows.h>

#include <bcrypt.h>
#include <wincrypt.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/platform/owned.h"
#include "updater/base64.h"
#include "updater/release_settings.h"

namespace orvel {
namespace {

PUCHAR bytes_of(std::string_view bytes) {
  // The CNG calls take non-const pointers to data they only read.
  return reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
}

win::UniqueBcryptKey import_public_key(std::string_view keyBase64) {
  // Strict decoding in our own code: CRYPT_STRING_STRICT is not honoured everywhere.
  const std::optional<std::string> der = decode_base64_strict(keyBase64);
  if (!der) return {};
  CERT_PUBLIC_KEY_INFO* info = nullptr;
  DWORD infoBytes = 0;
  // CRYPT_DECODE_ALLOC_FLAG makes the call allocate info with LocalAlloc; it is handed to decoded
  // right after and must stay alive until the import below.
  if (!::CryptDecodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, reinterpret_cast<const BYTE*>(der->data()),
                             static_cast<DWORD>(der->size()), CRYPT_DECODE_ALLOC_FLAG, nullptr, &info, &infoBytes))
    return {};
  const win::UniqueLocalMemory decoded(info);
  win::UniqueBcryptKey key;
  if (!::CryptImportPublicKeyInfoEx2(X509_ASN_ENCODING, info, 0, nullptr, key.put())) return {};
  return key;
}

// The modulus length from the exported public blob: the key's KeyLength property is
// not available on every system, the blob is.
std::optional<ULONG> rsa_modulus_bits(BCRYPT_KEY_HANDLE key) {
  ULONG size = 0;
  // The first call only asks for the blob size; a blob shorter than its header could not be read.
  if (!BCRYPT_SUCCESS(::BCryptExportKey(key, nullptr, BCRYPT_RSAPUBLIC_BLOB, nullptr, 0, &size, 0)) ||
      size < sizeof(BCRYPT_RSAKEY_BLOB))
    return std::nullopt;
  std::vector<UCHAR> blob(size);
  if (!BCRYPT_SUCCESS(::BCryptExportKey(key, nullptr, BCRYPT_RSAPUBLIC_BLOB, blob.data(), size, &size, 0)))
    return std::nullopt;
  BCRYPT_RSAKEY_BLOB header{};
  // Copied out rather than cast, since the vector's bytes need not be aligned for the header
  // struct.
  std::memcpy(&header, blob.data(), sizeof header);
  if (header.Magic != BCRYPT_RSAPUBLIC_MAGIC) return std::nullopt;
  return header.BitLength;
}

}  // namespace

std::optional<unsigned> rsa_public_key_bits(std::string_view keyBase64) {
  const win::UniqueBcryptKey key = import_public_key(keyBase64);
  if (!key) return std::nullopt;
  return rsa_modulus_bits(key.get());
}

bool verify_manifest_signature(std::string_view manifest, std::string_view signature) {
  return verify_manifest_signature_with_key(release_settings().updateSigningKey, manifest, signature);
}

bool verify_manifest_signature_with_key(std::string_view keyBase64, std::string_view manifest,
                                        std::string_view signature) {
  const win::UniqueBcryptKey key = import_public_key(keyBase64);
  if (!key) return false;
  const std::optional<Sha256Digest> hash = sha256_digest(manifest);
  if (!hash) return false;
  const std::optional<ULONG> bits = rsa_modulus_bits(key.get());
  // A 3072-bit key needs a signature of exactly (3072 + 7) / 8 = 384 bytes; keys below
  // kMinSigningKeyBits are refused whatever the signature.
  if (!bits || *bits < kMinSigningKeyBits || signature.size() != (*bits + 7) / 8) return false;
  BCRYPT_PKCS1_PADDING_INFO padding{BCRYPT_SHA256_ALGORITHM};
  // A copy, because BCryptVerifySignature takes a non-const pointer to the hash.
  Sha256Digest digest = *hash;
  return BCRYPT_SUCCESS(::BCryptVerifySignature(key.get(), &padding, digest.data(), static_cast<ULONG>(digest.size()),
                                                bytes_of(signature), static_cast<ULONG>(signature.size()),
                                                BCRYPT_PAD_PKCS1));
}

std::optional<Sha256Digest> sha256_digest(std::string_view bytes) {
  win::UniqueBcryptAlgorithm algorithm;
  // The provider is opened per call and closed when algorithm leaves scope.
  if (!BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(algorithm.put(), BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
    return std::nullopt;
  Sha256Digest digest{};
  if (!BCRYPT_SUCCESS(::BCryptHash(algorithm.get(), nullptr, 0, bytes_of(bytes), static_cast<ULONG>(bytes.size()),
                                   digest.data(), static_cast<ULONG>(digest.size()))))
    return std::nullopt;
  return digest;
}

}  // namespace orvel
