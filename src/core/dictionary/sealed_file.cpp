/*
 * Seals the database bytes under a password and opens them again. Key::derive draws a fresh salt
 * and derives a 32-byte Argon2id key; seal writes a header holding the key's costs and salt, a new
 * random nonce and a key check, then encrypts the plain bytes with XChaCha20-Poly1305 using the
 * whole 76-byte header as associated data. Key::forFile reads costs and salt back from a header,
 * bounds the costs, derives the key and proves it through unseal, so a returned Key opens that
 * file. unseal compares the key check first, giving WrongPassword, and only then decrypts, giving
 * InvalidData on any changed byte.
 */
#include "core/dictionary/sealed_file.h"

#include <fmt/format.h>
#include <sodium.h>

#include <cstring>

namespace qm::sealed {

namespace {

// Header: magic (8), format version (1), three zero bytes, ops limit (4, little endian),
// memory limit in KiB (4, little endian), salt (16), nonce (24), key check (16); then the
// ciphertext with its 16-byte tag. The whole header is the associated data. The key check (a
// keyed hash of a fixed text) tells a wrong password apart from a damaged file, which the
// authenticated encryption alone cannot.
constexpr size_t kVersionAt = 8;
// The offsets follow from the sizes: magic 0–7, version 8, zeros 9–11, ops 12–15, memory 16–19,
// salt 20–35, nonce 36–59 (24 bytes), key check 60–75, so the header is 76 bytes.
constexpr size_t kOpsAt = 12;
constexpr size_t kMemAt = 16;
constexpr size_t kSaltAt = 20;
constexpr size_t kNonceAt = 36;
constexpr size_t kCheckAt = 60;
constexpr size_t kCheckSize = 16;
constexpr size_t kHeaderSize = 76;
// forFile refuses any file whose byte 8 differs from this.
constexpr unsigned char kVersion = 2;
constexpr std::string_view kCheckText = "quillmark tag database key check";
// We only ever write the interactive costs; a header asking for more than four times them was
// not written by us, and obeying it would stall the start for minutes or exhaust the memory.
constexpr std::uint32_t kMaxOps = 4 * crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE;
// Kept in KiB like the header field; a header over either bound is refused before any derivation
// starts.
constexpr std::uint32_t kMaxMemKiB = 4 * (crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE / 1024);

// These tie the fixed offsets to libsodium's sizes: a different salt, nonce or key size fails the
// build instead of overlapping header fields.
static_assert(crypto_pwhash_argon2id_SALTBYTES == 16);
static_assert(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == kCheckAt - kNonceAt);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);

bool sodiumReady() {
    // The function-local static runs sodium_init once, with initialisation safe across threads by
    // C++ rules; a failure is remembered and every later call fails too.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Little endian: 0x01020304 is stored as bytes 04 03 02 01; `out` must already hold at + 4 bytes.
void putU32(std::string& out, size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

std::uint32_t getU32(std::string_view in, size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // The unsigned char cast keeps a byte such as 0xC8 from sign-extending and setting the
        // upper bits.
        value |=
            static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + static_cast<size_t>(i)]))
            << (8 * i);
    }
    return value;
}

const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

Result<void> deriveInto(std::array<unsigned char, 32>& key, std::string_view password,
                        const std::array<unsigned char, 16>& salt, KdfLimits limits) {
    if (!sodiumReady()) {
        return fail(ErrorCode::Io, "the cryptography library could not start");
    }
    // The KiB count is widened to size_t before multiplying, so the byte count cannot wrap in 32
    // bits.
    if (crypto_pwhash(key.data(), key.size(), password.data(), password.size(), salt.data(),
                      limits.opsLimit, static_cast<size_t>(limits.memLimitKiB) * 1024,
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return fail(ErrorCode::Io, "not enough memory to derive the key from the password");
    }
    return {};
}

// A keyed BLAKE2b hash of the fixed text; the same key always gives the same 16 bytes, so a
// mismatch shows a wrong key without trying to decrypt.
std::array<unsigned char, kCheckSize> keyCheck(const std::array<unsigned char, 32>& key) {
    std::array<unsigned char, kCheckSize> check{};
    crypto_generichash(check.data(), check.size(), bytesOf(kCheckText), kCheckText.size(),
                       key.data(), key.size());
    return check;
}

}  // namespace

KdfLimits KdfLimits::interactive() {
    return {static_cast<std::uint32_t>(crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE),
            static_cast<std::uint32_t>(crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE / 1024)};
}

KdfLimits KdfLimits::minimum() {
    return {static_cast<std::uint32_t>(crypto_pwhash_argon2id_OPSLIMIT_MIN),
            static_cast<std::uint32_t>(crypto_pwhash_argon2id_MEMLIMIT_MIN / 1024)};
}

void wipe(std::string& secret) {
    sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

bool isSealed(std::string_view fileBytes) {
    return fileBytes.starts_with(kMagic);
}

// Each copy wipes its own key bytes; salt and costs are not wiped.
Key::~Key() {
    sodium_memzero(m_key.data(), m_key.size());
}

Result<Key> Key::derive(std::string_view password, KdfLimits limits) {
    if (!sodiumReady()) {
        return fail(ErrorCode::Io, "the cryptography library could not start");
    }
    Key key;
    key.m_limits = limits;
    // A new salt on each derive, so the same password yields a different key each time.
    randombytes_buf(key.m_salt.data(), key.m_salt.size());
    if (auto derived = deriveInto(key.m_key, password, key.m_salt, limits); !derived) {
        return std::unexpected(derived.error());
    }
    return key;
}

Result<Key> Key::forFile(std::string_view fileBytes, std::string_view password) {
    // The order matters: isSealed guarantees 8 bytes and the size test 76 before byte 8 is read.
    if (!isSealed(fileBytes) || fileBytes.size() < kHeaderSize ||
        static_cast<unsigned char>(fileBytes[kVersionAt]) != kVersion) {
        return fail(ErrorCode::InvalidData, "not an encrypted tag database of a known version");
    }
    Key key;
    key.m_limits = {getU32(fileBytes, kOpsAt), getU32(fileBytes, kMemAt)};
    const KdfLimits lowest = KdfLimits::minimum();
    // Costs below libsodium's minimum would make crypto_pwhash fail, so they count as header
    // damage.
    if (key.m_limits.opsLimit < lowest.opsLimit || key.m_limits.memLimitKiB < lowest.memLimitKiB) {
        return fail(ErrorCode::InvalidData, "the encrypted tag database has a damaged header");
    }
    if (key.m_limits.opsLimit > kMaxOps || key.m_limits.memLimitKiB > kMaxMemKiB) {
        return fail(ErrorCode::InvalidData,
                    fmt::format("the encrypted tag database's header asks for {} MiB and {} passes "
                                "to derive its key, more than this program ever writes (at most {} "
                                "MiB and {} passes); refused as damaged",
                                key.m_limits.memLimitKiB / 1024, key.m_limits.opsLimit,
                                kMaxMemKiB / 1024, kMaxOps));
    }
    std::memcpy(key.m_salt.data(), fileBytes.data() + kSaltAt, key.m_salt.size());
    if (auto derived = deriveInto(key.m_key, password, key.m_salt, key.m_limits); !derived) {
        return std::unexpected(derived.error());
    }
    // The decrypted text is discarded; the call only confirms the password and the contents.
    if (auto opened = unseal(fileBytes, key); !opened) {
        return std::unexpected(opened.error());
    }
    return key;
}

std::string seal(std::string_view plain, const Key& key) {
    // Zero-filled so the three reserved bytes stay zero; the extra bytes hold the 16-byte tag.
    std::string out(kHeaderSize + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    out.replace(0, kMagic.size(), kMagic);
    out[kVersionAt] = static_cast<char>(kVersion);
    putU32(out, kOpsAt, key.m_limits.opsLimit);
    putU32(out, kMemAt, key.m_limits.memLimitKiB);
    std::memcpy(out.data() + kSaltAt, key.m_salt.data(), key.m_salt.size());
    auto* header = reinterpret_cast<unsigned char*>(out.data());
    // Every seal draws a new 24-byte nonce, so resealing under the same key does not reuse one.
    randombytes_buf(header + kNonceAt, kCheckAt - kNonceAt);
    const auto check = keyCheck(key.m_key);
    std::memcpy(header + kCheckAt, check.data(), check.size());
    unsigned long long written = 0;
    // The header must be complete before this call, since it is authenticated; the ciphertext goes
    // right after it in the same buffer.
    crypto_aead_xchacha20poly1305_ietf_encrypt(header + kHeaderSize, &written, bytesOf(plain),
                                               plain.size(), header, kHeaderSize, nullptr,
                                               header + kNonceAt, key.m_key.data());
    out.resize(kHeaderSize + static_cast<size_t>(written));
    return out;
}

Result<std::string> unseal(std::string_view fileBytes, const Key& key) {
    // The shortest valid file is 76 + 16 = 92 bytes, which is what an empty plain text seals to.
    if (!isSealed(fileBytes) ||
        fileBytes.size() < kHeaderSize + crypto_aead_xchacha20poly1305_ietf_ABYTES) {
        return fail(ErrorCode::InvalidData, "the encrypted tag database is cut short");
    }
    const unsigned char* header = bytesOf(fileBytes);
    // sodium_memcmp takes the same time wherever the bytes differ.
    if (sodium_memcmp(keyCheck(key.m_key).data(), header + kCheckAt, kCheckSize) != 0) {
        return fail(ErrorCode::WrongPassword, "wrong password for the tag database");
    }
    std::string plain(fileBytes.size() - kHeaderSize - crypto_aead_xchacha20poly1305_ietf_ABYTES,
                      '\0');
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr, header + kHeaderSize,
            fileBytes.size() - kHeaderSize, header, kHeaderSize, header + kNonceAt,
            key.m_key.data()) != 0) {
        return fail(ErrorCode::InvalidData,
                    "the encrypted tag database is damaged (the password is right)");
    }
    plain.resize(static_cast<size_t>(length));
    return plain;
}

}  // namespace qm::sealed
