/*
 * Makes random hex text and SHA-256 digests through OpenSSL. The rest compares and checks such
 * text. Both makers share one encoder, which writes two lowercase digits per byte, and both return
 * an empty string when OpenSSL fails.
 */
#include "Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

namespace boards {

namespace {
std::string Hex(const unsigned char* p, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (std::size_t i = 0; i < n; ++i) {
        // Byte 0x3f gives '3' from its high half, then 'f' from its low half.
        out[2 * i] = digits[p[i] >> 4];
        out[2 * i + 1] = digits[p[i] & 15];
    }
    return out;
}
}  // namespace

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    if (RAND_bytes(buf.data(), static_cast<int>(buf.size())) != 1) return {};
    return Hex(buf.data(), buf.size());
}

std::string Sha256Hex(std::string_view text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(text.data(), text.size(), md, &n, EVP_sha256(), nullptr) != 1) return {};
    return Hex(md, n);
}

// The size check comes first because the comparison reads a.size() bytes from both.
bool SameSecret(std::string_view a, std::string_view b) {
    // Lengths are not secret (every hash and token has the same one).
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool IsLowerHex(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace boards
