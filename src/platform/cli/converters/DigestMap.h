#pragma once

#include <string>

#include "platform/data/client/model/LayerSettings.h"

namespace ostrel::platform::cli {

// The digest algorithms a layer may name: "MD5", "SHA-1" and "SHA-256", looked up upper-cased.
class DigestMap {
public:
    // Fails with "Invalid digest algorithm. Possible values are: <md5|sha-1|sha-256>" for another name.
    static data::client::model::DigestAlgorithm getDigestAlgorithm(const std::string& name);
    // "<md5|sha-1|sha-256>".
    static std::string formatValues();
};

}  // namespace ostrel::platform::cli
