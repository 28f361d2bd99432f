/*
 * Plays the artifact service on a fake platform, with a map from decoded path to reply as its
 * store. Tests fill the map directly or through PUT requests, and GET requests answer from it, so
 * an uploaded file can be downloaded again. The request handlers and the accessors share this
 * state under one mutex. Two free helpers build version metadata and SHA-256 sums for the files
 * served.
 */
#include "ArtifactServiceFake.h"

#include <openssl/evp.h>

#include <cstdio>

namespace qev::test {

namespace {
const std::string kPrefix = "/artifact/v1/artifact/";
}

// The handlers keep a pointer to this object, so it must outlive the last request to the platform.
ArtifactServiceFake::ArtifactServiceFake(support::FakePlatform& platform) {
    platform.serveEveryApi();
    platform.onPrefix("GET", kPrefix, [this](const support::RecordedRequest& request) {
        const std::string key = decode(request.path.substr(kPrefix.size()));
        std::lock_guard lock(mutex_);
        // Recorded before the lookup, so downloads() also lists files that were not found.
        downloads_.push_back(key);
        const auto found = files_.find(key);
        if (found == files_.end()) return support::Reply::json(R"({"title":"Not found","status":404})", 404);
        return found->second;
    });
    platform.onPrefix("PUT", kPrefix, [this](const support::RecordedRequest& request) {
        const std::string key = decode(request.path.substr(kPrefix.size()));
        // Registration is answered from the path alone and does not show up in uploads(). For
        // "register/g/a" the group is "g", the artifact "a" and the prefix
        // "zri:ostrel:artifact:::g:a".
        if (key.rfind("register/", 0) == 0) {
            const std::string pair = key.substr(std::string("register/").size());
            const std::string group = pair.substr(0, pair.find('/')), artifact = pair.substr(pair.find('/') + 1);
            return support::Reply::json(R"({"artifactId":")" + artifact + R"(","created":true,"zriPrefix":")" +
                                        "zri:ostrel:artifact:::" + group + ":" + artifact + R"("})");
        }
        std::lock_guard lock(mutex_);
        // Refused uploads are recorded too, but they leave the stored file as it was.
        uploads_.push_back(key);
        if (const auto failing = failing_.find(key); failing != failing_.end()) {
            return support::Reply::json(R"({"title":"upload refused"})", failing->second);
        }
        support::Reply stored{200, request.body, "application/octet-stream"};
        files_[key] = stored;
        return support::Reply{200, "", std::nullopt};
    });
}

void ArtifactServiceFake::serve(const std::string& zriAndFile, const std::string& body) {
    reply(zriAndFile, support::Reply{200, body, "application/octet-stream"});
}

// Replaces an earlier reply for the same key; the reply may carry an error status.
void ArtifactServiceFake::reply(const std::string& zriAndFile, support::Reply reply) {
    std::lock_guard lock(mutex_);
    files_[zriAndFile] = std::move(reply);
}

void ArtifactServiceFake::remove(const std::string& zriAndFile) {
    std::lock_guard lock(mutex_);
    files_.erase(zriAndFile);
}

void ArtifactServiceFake::failUploads(const std::string& zriAndFile, int status) {
    std::lock_guard lock(mutex_);
    failing_[zriAndFile] = status;
}

// Returns a copy of the body, or nullopt for an unknown key.
std::optional<std::string> ArtifactServiceFake::stored(const std::string& zriAndFile) const {
    std::lock_guard lock(mutex_);
    const auto found = files_.find(zriAndFile);
    if (found == files_.end()) return std::nullopt;
    return found->second.body;
}

std::vector<std::string> ArtifactServiceFake::uploads() const {
    std::lock_guard lock(mutex_);
    return uploads_;
}

std::vector<std::string> ArtifactServiceFake::downloads() const {
    std::lock_guard lock(mutex_);
    return downloads_;
}

std::string ArtifactServiceFake::decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Needs two characters after the percent sign: "a%3Ab" becomes "a:b", while a "%" at the
        // very end is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            unsigned value = 0;
            if (std::sscanf(text.substr(i + 1, 2).c_str(), "%2x", &value) == 1) {
                out += static_cast<char>(value);
                // Skips the two digits; the loop itself steps over the percent sign.
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string metadataXml(const std::string& release, const std::vector<std::pair<std::string, std::string>>& versions) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><metadata><groupId>g</groupId><artifactId>a"
        "</artifactId><versioning><release>" +
        release + "</release><versions>";
    for (const auto& [version, sha] : versions) {
        // An empty sum leaves the sha256 attribute out altogether.
        xml += sha.empty() ? "<version>" : "<version sha256=\"" + sha + "\">";
        xml += version + "</version>";
    }
    return xml + "</versions><lastUpdated>2026-01-01T00:00:00Z</lastUpdated></versioning></metadata>";
}

// Gives 64 lower-case digits for the 32 bytes of the digest.
std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        // High half first: 0xab becomes "ab".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

}  // namespace qev::test
