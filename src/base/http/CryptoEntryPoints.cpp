// The OpenSSL entry points the program calls, forwarded to libcrypto mapped on first use: the executable does not
// depend on OpenSSL, so runs that sign, hash or draw nothing never map it (its relocations were a quarter of every
// start-up). Part of the executable only: the libraries keep linking OpenSSL for the tests.
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <stdexcept>
#include <string>

#include "base/http/LoadedLibrary.h"

namespace {

// Every entry point forwarded below, listed once: the table's fields, the names looked up and their order follow.
#define QEV_CRYPTO_ENTRY_POINTS(X) \
    X(CRYPTO_memcmp)               \
    X(ERR_clear_error)             \
    X(EVP_Digest)                  \
    X(EVP_DigestInit_ex)           \
    X(EVP_DigestUpdate)            \
    X(EVP_DigestFinal_ex)          \
    X(EVP_DigestSignInit)          \
    X(EVP_DigestSign)              \
    X(EVP_EncodeBlock)             \
    X(EVP_MD_CTX_new)              \
    X(EVP_MD_CTX_free)             \
    X(EVP_get_digestbyname)        \
    X(EVP_md5)                     \
    X(EVP_sha1)                    \
    X(EVP_sha256)                  \
    X(EVP_sha512)                  \
    X(EVP_PKCS82PKEY)              \
    X(EVP_PKEY_free)               \
    X(EVP_PKEY_get_base_id)        \
    X(HMAC)                        \
    X(d2i_PKCS8_PRIV_KEY_INFO)     \
    X(PKCS8_PRIV_KEY_INFO_free)

struct CryptoApi {
#define QEV_CRYPTO_FIELD(name) decltype(&::name) name;
    QEV_CRYPTO_ENTRY_POINTS(QEV_CRYPTO_FIELD)
#undef QEV_CRYPTO_FIELD
};

CryptoApi load() {
    try {
        // The library stays mapped once loaded.
#define QEV_CRYPTO_NAME(name) #name,
        const base::http::LoadedLibrary library("libcrypto.so.3", {QEV_CRYPTO_ENTRY_POINTS(QEV_CRYPTO_NAME)});
#undef QEV_CRYPTO_NAME
        CryptoApi api{};
        std::size_t index = 0;
#define QEV_CRYPTO_RESOLVE(name) api.name = reinterpret_cast<decltype(api.name)>(library.symbol(index++));
        QEV_CRYPTO_ENTRY_POINTS(QEV_CRYPTO_RESOLVE)
#undef QEV_CRYPTO_RESOLVE
        return api;
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Cannot use the cryptography library: ") + e.what());
    }
}

// Loaded once, by the first caller; a failed load is tried again by the next one.
const CryptoApi& crypto() {
    static const CryptoApi api = load();
    return api;
}

}  // namespace

extern "C" {

int CRYPTO_memcmp(const void* in_a, const void* in_b, size_t len) {
    return crypto().CRYPTO_memcmp(in_a, in_b, len);
}

void ERR_clear_error(void) {
    crypto().ERR_clear_error();
}

int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size, const EVP_MD* type,
               ENGINE* impl) {
    return crypto().EVP_Digest(data, count, md, size, type, impl);
}

int EVP_DigestInit_ex(EVP_MD_CTX* ctx, const EVP_MD* type, ENGINE* impl) {
    return crypto().EVP_DigestInit_ex(ctx, type, impl);
}

int EVP_DigestUpdate(EVP_MD_CTX* ctx, const void* d, size_t cnt) {
    return crypto().EVP_DigestUpdate(ctx, d, cnt);
}

int EVP_DigestFinal_ex(EVP_MD_CTX* ctx, unsigned char* md, unsigned int* s) {
    return crypto().EVP_DigestFinal_ex(ctx, md, s);
}

int EVP_DigestSignInit(EVP_MD_CTX* ctx, EVP_PKEY_CTX** pctx, const EVP_MD* type, ENGINE* e, EVP_PKEY* pkey) {
    return crypto().EVP_DigestSignInit(ctx, pctx, type, e, pkey);
}

int EVP_DigestSign(EVP_MD_CTX* ctx, unsigned char* sigret, size_t* siglen, const unsigned char* tbs, size_t tbslen) {
    return crypto().EVP_DigestSign(ctx, sigret, siglen, tbs, tbslen);
}

int EVP_EncodeBlock(unsigned char* t, const unsigned char* f, int n) {
    return crypto().EVP_EncodeBlock(t, f, n);
}

EVP_MD_CTX* EVP_MD_CTX_new(void) {
    return crypto().EVP_MD_CTX_new();
}

void EVP_MD_CTX_free(EVP_MD_CTX* ctx) {
    // No context exists before the library is loaded: nothing to load for a null one.
    if (ctx) crypto().EVP_MD_CTX_free(ctx);
}

const EVP_MD* EVP_get_digestbyname(const char* name) {
    return crypto().EVP_get_digestbyname(name);
}

const EVP_MD* EVP_md5(void) {
    return crypto().EVP_md5();
}

const EVP_MD* EVP_sha1(void) {
    return crypto().EVP_sha1();
}

const EVP_MD* EVP_sha256(void) {
    return crypto().EVP_sha256();
}

const EVP_MD* EVP_sha512(void) {
    return crypto().EVP_sha512();
}

EVP_PKEY* EVP_PKCS82PKEY(const PKCS8_PRIV_KEY_INFO* p8) {
    return crypto().EVP_PKCS82PKEY(p8);
}

void EVP_PKEY_free(EVP_PKEY* pkey) {
    if (pkey) crypto().EVP_PKEY_free(pkey);
}

int EVP_PKEY_get_base_id(const EVP_PKEY* pkey) {
    return crypto().EVP_PKEY_get_base_id(pkey);
}

unsigned char* HMAC(const EVP_MD* evp_md, const void* key, int key_len, const unsigned char* data, size_t data_len,
                    unsigned char* md, unsigned int* md_len) {
    return crypto().HMAC(evp_md, key, key_len, data, data_len, md, md_len);
}

PKCS8_PRIV_KEY_INFO* d2i_PKCS8_PRIV_KEY_INFO(PKCS8_PRIV_KEY_INFO** a, const unsigned char** in, long len) {
    return crypto().d2i_PKCS8_PRIV_KEY_INFO(a, in, len);
}

void PKCS8_PRIV_KEY_INFO_free(PKCS8_PRIV_KEY_INFO* a) {
    if (a) crypto().PKCS8_PRIV_KEY_INFO_free(a);
}

}  // extern "C"
