/*
 * Hashes the path list through the Windows CNG API, one call per path, and spells the 32 digest
 * bytes in hex, or returns an empty string when a step fails.
 */
#include "ListDigest.h"

#include <windows.h>

#include <bcrypt.h>

namespace program {

std::string listDigest(const std::vector<std::string>& paths) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return "";
    BCRYPT_HASH_HANDLE hash = nullptr;
    unsigned char digest[32];
    bool done = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0;
    for (const std::string& path : paths) {
        // The path with its NUL, as a string's storage holds it.
        done = done && BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(path.c_str())), static_cast<ULONG>(path.size() + 1), 0) == 0;
    }
    done = done && BCryptFinishHash(hash, digest, sizeof digest, 0) == 0;
    // Both handles are released before done is looked at, so a failed step leaks neither; the hash
    // goes before its provider.
    if (hash) BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!done) return "";
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : digest) hex.append({kHex[byte >> 4], kHex[byte & 15]});
    return hex;
}

}  // namespace program
