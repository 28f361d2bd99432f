#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/FakePlatform.h"

namespace qev::test {

// The artifact service on the fake platform (base URL <platform>/artifact/v1, found through a lookup preset): files
// served and stored by "<artifact zri>/<file name>", registrations answered with the zri prefix
// "zri:ostrel:artifact:::<group>:<artifact>", and every upload recorded in order.
class ArtifactServiceFake {
public:
    explicit ArtifactServiceFake(support::FakePlatform& platform);

    // Serves (or, with none, stops serving) a file; `reply` overrides the answer (a dropped body, a failure).
    void serve(const std::string& zriAndFile, const std::string& body);
    void reply(const std::string& zriAndFile, support::Reply reply);
    void remove(const std::string& zriAndFile);
    // Uploads of this name fail with the status.
    void failUploads(const std::string& zriAndFile, int status);

    std::optional<std::string> stored(const std::string& zriAndFile) const;
    // "<zri>/<file>" of each upload, in order.
    std::vector<std::string> uploads() const;
    // "<zri>/<file>" of each download request, in order.
    std::vector<std::string> downloads() const;

    static std::string decode(const std::string& text);

private:
    mutable std::mutex mutex_;
    std::map<std::string, support::Reply> files_;
    std::map<std::string, int> failing_;
    std::vector<std::string> uploads_;
    std::vector<std::string> downloads_;
};

// A metadata document as the artifact service keeps it; versions as (text, sha256 or "").
std::string metadataXml(const std::string& release, const std::vector<std::pair<std::string, std::string>>& versions);
std::string sha256Hex(const std::string& bytes);

}  // namespace qev::test
