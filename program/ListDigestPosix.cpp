/*
 * Hashes the path list through OpenSSL's EVP calls and spells the digest in hex, or returns an
 * empty string when a step fails.
 */
#include "ListDigest.h"

#include <openssl/evp.h>

#include <memory>

namespace program {

std::string listDigest(const std::vector<std::string>& paths) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    bool done = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
    // The NUL keeps lists apart: {"ab", "c"} and {"a", "bc"} feed different bytes. After a
    // failure, done skips the rest.
    for (const std::string& path : paths) done = done && EVP_DigestUpdate(context.get(), path.c_str(), path.size() + 1) == 1;
    done = done && EVP_DigestFinal_ex(context.get(), digest, &size) == 1;
    if (!done) return "";
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) hex.append({kHex[digest[i] >> 4], kHex[digest[i] & 15]});
    return hex;
}

}  // namespace program
