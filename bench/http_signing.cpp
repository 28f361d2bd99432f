// Signatures per second, and small requests per second over one reused connection to a local server.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <thread>

#include "account/auth/OAuth1Signer.h"
#include "account/util/SettableSystemClock.h"
#include "base/http/HttpClient.h"

namespace {

using namespace ostrel::account;

// Measures request signing with two kinds of key, then HTTP round trips against an in-process
// server. Both signing cases share one loop, which builds the signer and form beforehand so that
// only the making of the header is timed. The HTTP case runs its server on a second thread and
// reports how many connections its requests opened.
void signWith(benchmark::State& state, SignatureMethod method, const std::string& secret) {
    OAuth1Signer signer(std::make_shared<SettableSystemClock>(), "access-key-id", secret, method);
    FormParams form{{"grant_type", {"client_credentials"}}, {"scope", {"zri:project:example"}}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            signer.getAuthorizationHeaderValue("POST", "https://account.example/oauth2/token", &form));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SignHmacSha256(benchmark::State& state) {
    signWith(state, SignatureMethod::HMACSHA256, "secret");
}
BENCHMARK(BM_SignHmacSha256);

// Makes a fresh P-521 key before the timed loop and passes it on as base64 text of its PKCS#8 DER
// form.
void BM_SignEs512(benchmark::State& state) {
    EVP_PKEY* key = EVP_EC_gen("P-521");
    PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(key);
    unsigned char* der = nullptr;
    // With der null, OpenSSL allocates the buffer itself, hence the OPENSSL_free once the base64
    // text is made.
    int length = i2d_PKCS8_PRIV_KEY_INFO(info, &der);
    std::string secret = base64Encode({der, static_cast<std::size_t>(length)});
    OPENSSL_free(der);
    PKCS8_PRIV_KEY_INFO_free(info);
    EVP_PKEY_free(key);
    signWith(state, SignatureMethod::ES512, secret);
}
BENCHMARK(BM_SignEs512);

void BM_SmallRequestsOneConnection(benchmark::State& state) {
    httplib::Server server;
    server.set_keep_alive_max_count(1000000);
    server.set_tcp_nodelay(true);
    server.Get("/ping",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    base::http::HttpClient client;
    base::http::Request request;
    request.url = "http://127.0.0.1:" + std::to_string(port) + "/ping";
    // Subtracting this leaves out connections made by earlier cases; a counter of 1 means every
    // request shared one connection.
    auto before = base::http::connectionStats().connectsMade;
    for (auto _ : state) benchmark::DoNotOptimize(client.execute(request).status);
    state.SetItemsProcessed(state.iterations());
    state.counters["connections"] = static_cast<double>(base::http::connectionStats().connectsMade - before);
    // Stopping makes listen_after_bind return; without it join() would wait forever.
    server.stop();
    thread.join();
}
BENCHMARK(BM_SmallRequestsOneConnection)->UseRealTime();

}  // namespace
