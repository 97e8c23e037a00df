// The encrypted form of the tag database: the database file's bytes sealed with a key derived
// from the password (Argon2id) and encrypted with XChaCha20-Poly1305. The file starts with a
// plain header (a magic marker, the key-derivation costs, the salt and the nonce), so whether a
// file is encrypted is known without the password, and the header is authenticated with the
// contents so a changed byte anywhere is found out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/platform/error.h"

namespace qm::sealed {

// The costs of deriving a key from a password; stored in each sealed file.
struct KdfLimits {
    std::uint32_t opsLimit = 0;
    std::uint32_t memLimitKiB = 0;
    static KdfLimits interactive();  // the default: fast enough to ask at every start
    static KdfLimits minimum();      // for tests only
};

inline constexpr std::string_view kMagic = "QMTAGENC";

// True when the bytes start with the sealed-file marker.
bool isSealed(std::string_view fileBytes);

// A derived key with the salt and costs it came from; wiped when destroyed.
class Key {
public:
    Key() = default;
    Key(const Key& other) = default;
    Key& operator=(const Key& other) = default;
    ~Key();

    // A new key for `password` with a fresh random salt.
    static Result<Key> derive(std::string_view password, KdfLimits limits);
    // The key that a sealed file was made with, if `password` is the right one; WrongPassword
    // otherwise, InvalidData when the password is right but the contents are damaged.
    static Result<Key> forFile(std::string_view fileBytes, std::string_view password);

private:
    friend std::string seal(std::string_view plain, const Key& key);
    friend Result<std::string> unseal(std::string_view fileBytes, const Key& key);

    std::array<unsigned char, 32> m_key{};
    std::array<unsigned char, 16> m_salt{};
    KdfLimits m_limits;
};

// Overwrites a password or other secret held in a string before it is freed.
void wipe(std::string& secret);

// The file bytes for `plain` under `key`, with a fresh random nonce.
std::string seal(std::string_view plain, const Key& key);
// The plain bytes of a sealed file; WrongPassword when the key is not the file's, InvalidData
// when the contents are damaged.
Result<std::string> unseal(std::string_view fileBytes, const Key& key);

}  // namespace qm::sealed
