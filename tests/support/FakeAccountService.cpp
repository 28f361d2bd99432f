/*
 * Plays an OAuth 1.0a style token endpoint: it recomputes the HMAC-SHA256 signature of a request
 * and, unless an override answers first, grants a bearer token only if the signature matches.
 * answerToken takes the header apart with parseOAuthHeader, rebuilds the signed text with
 * percentEncode, and checks the signature before the timestamp. The /timestamp answer and the skew
 * check both use serverTimeMillis, so an offset moves them together. mutex_ guards the token
 * prefix, the count of issued tokens and the last refusal.
 */
#include "FakeAccountService.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <vector>

namespace support {

namespace {
// Turns "a%2Fb" into "a/b". A "%" with fewer than two characters after it is copied as it stands,
// and "+" is not turned into a space.
std::string percentDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string hmacSha256Base64(const std::string& key, const std::string& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), out, &len);
    // Room for the Base64 text and the terminator that EVP_EncodeBlock adds: 32 bytes of digest
    // need 4 * 11 + 1 = 45, and the resize to the returned 44 drops the terminator.
    std::string b64(4 * ((len + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), out, static_cast<int>(len));
    b64.resize(static_cast<std::size_t>(n));
    return b64;
}
}  // namespace

std::string FakeAccountService::percentEncode(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // As unsigned char, a byte above 127 stays positive, which std::isalnum and the index into hex
    // both need.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

std::multimap<std::string, std::string> FakeAccountService::parseOAuthHeader(const std::string& header) {
    std::multimap<std::string, std::string> params;
    // Another scheme gives an empty map, which answerToken then refuses for its missing access
    // key.
    if (header.rfind("OAuth ", 0) != 0) return params;
    std::size_t pos = 6;
    while (pos < header.size()) {
        auto eq = header.find("=\"", pos);
        if (eq == std::string::npos) break;
        auto end = header.find('"', eq + 2);
        std::string name = header.substr(pos, eq - pos);
        params.emplace(name, percentDecode(header.substr(eq + 2, end - eq - 2)));
        pos = end + 1;
        while (pos < header.size() && (header[pos] == ',' || header[pos] == ' ')) ++pos;
    }
    return params;
}

FakeAccountService::FakeAccountService(std::string accessKeyId, std::string accessKeySecret)
    : accessKeyId_(std::move(accessKeyId)), accessKeySecret_(std::move(accessKeySecret)) {
    // The handlers capture this, so the object must stay at its address while platform_ can still
    // call them.
    platform_.on("POST", "/oauth2/token", [this](const RecordedRequest& r) { return answerToken(r); });
    platform_.on("GET", "/timestamp", [this](const RecordedRequest&) {
        return Reply::json("{\"timestamp\":" + std::to_string(serverTimeMillis()) + "}");
    });
}

std::int64_t FakeAccountService::serverTimeMillis() const {
    auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return now + offset_.load();
}

void FakeAccountService::setTokenPrefix(std::string prefix) {
    std::lock_guard lock(mutex_);
    tokenPrefix_ = std::move(prefix);
}

std::string FakeAccountService::lastRefusal() const {
    std::lock_guard lock(mutex_);
    return lastRefusal_;
}

Reply FakeAccountService::answerToken(const RecordedRequest& request) {
    if (override_) {
        if (auto reply = override_(request)) return *reply;
    }
    // Takes mutex_ itself, so it must not be called inside the locked block further down.
    auto refuse = [this](int code, const std::string& why) {
        std::lock_guard lock(mutex_);
        lastRefusal_ = why;
        return Reply::json("{\"errorCode\":" + std::to_string(code) + ",\"message\":\"" + why + "\"}", 401);
    };
    auto header = request.header("Authorization");
    if (!header) return refuse(401300, "no Authorization header");
    auto oauth = parseOAuthHeader(*header);
    auto one = [&](const std::string& k) {
        auto it = oauth.find(k);
        return it == oauth.end() ? std::string() : it->second;
    };
    if (one("oauth_consumer_key") != accessKeyId_) return refuse(401300, "unknown access key");
    if (one("oauth_signature_method") != "HMAC-SHA256") return refuse(401300, "unsupported signature method");
    // Names and values are encoded before the sort, because OAuth orders the parameters by their
    // encoded form; the signature itself stays out, as it cannot sign itself.
    std::vector<std::pair<std::string, std::string>> params;
    for (const auto& [k, v] : oauth) {
        if (k != "oauth_signature") params.emplace_back(percentEncode(k), percentEncode(v));
    }
    for (const auto& [k, v] : request.formFields()) params.emplace_back(percentEncode(k), percentEncode(v));
    std::sort(params.begin(), params.end());
    std::string normalized;
    for (const auto& [k, v] : params) normalized += (normalized.empty() ? "" : "&") + k + "=" + v;
    // The joined parameters are encoded a second time, so their "=" becomes "%3D" and their "&"
    // becomes "%26", leaving the plain "&" as separator of the three parts.
    std::string base = "POST&" + percentEncode(tokenUrl()) + "&" + percentEncode(normalized);
    if (hmacSha256Base64(percentEncode(accessKeySecret_) + "&", base) != one("oauth_signature")) {
        return refuse(401300, "signature mismatch");
    }
    std::int64_t timestamp = std::stoll(one("oauth_timestamp").empty() ? "0" : one("oauth_timestamp"));
    // The header gives seconds and the clock milliseconds. A difference of 300 s still passes, 301
    // s is refused, and a missing timestamp counts as 0 and fails here.
    if (std::llabs(timestamp * 1000 - serverTimeMillis()) > 300000) return refuse(401204, "clock skew");
    auto form = request.formFields();
    std::string scope = form.count("scope") ? form.find("scope")->second : "";
    int n;
    std::string prefix;
    {
        std::lock_guard lock(mutex_);
        n = ++issued_;
        prefix = tokenPrefix_;
    }
    std::string body = "{\"access_token\":\"" + prefix + std::to_string(n) + "\",\"token_type\":\"bearer\"";
    if (expiresIn_) body += ",\"expires_in\":" + std::to_string(*expiresIn_);
    if (!scope.empty()) body += ",\"scope\":\"" + scope + "\"";
    body += ",\"unknown_key\":[1,2]}";
    Reply reply = Reply::json(body);
    if (auto id = request.header("X-Correlation-ID")) reply.headers.emplace_back("X-Correlation-ID", *id);
    return reply;
}

}  // namespace support
