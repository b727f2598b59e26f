// An accepted manifest is exactly its four lines: written again from what the parser
// read (the size line as it stood), it gives the input back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/updater/digest_hex.h"
#include "updater/release_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto manifest = orvel::parse_update_manifest(bytes);
  if (!manifest) return 0;

  if (manifest->patchSize < 1 || manifest->patchSize > orvel::kMaxPatchBytes) std::abort();
  if (orvel::parse_release_version(std::string_view(manifest->versionText).substr(1)) != manifest->version)
    std::abort();

  std::string_view rest = bytes;
  for (int i = 0; i < 2; ++i) (void)orvel::take_line(rest);
  const std::string_view sizeLine = orvel::take_line(rest);
  if (std::to_string(manifest->patchSize) != sizeLine.substr(sizeLine.find_first_not_of('0'))) std::abort();

  const std::string again = std::string(orvel::kManifestId) + "\n" + manifest->versionText + "\n" +
                            std::string(sizeLine) + "\n" + orvel::test::digest_hex(manifest->patchSha256) + "\n";
  if (again != bytes) std::abort();
  return 0;
}
