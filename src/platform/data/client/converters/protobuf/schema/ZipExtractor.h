#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace ostrel::platform::data::client::converters::protobuf::schema {

// Reads the named entries of a zip archive held in memory.
class ZipExtractor {
public:
    // The largest entry kept in memory: 256 MiB.
    static constexpr std::uint64_t kMaxEntryBytes = 256ull * 1024 * 1024;

    // The content of each entry whose full name is in `names`, in archive order; for a name seen twice the first
    // entry wins, other entries are never read. Bytes that are no zip archive (also none at all) give an empty map.
    // std::invalid_argument when the archive is inconsistent, an entry does not inflate, or an entry wanted claims
    // or inflates to more than `maxEntryBytes`.
    static std::map<std::string, std::vector<std::byte>> extractFiles(std::span<const std::byte> archive,
                                                                      const std::set<std::string>& names,
                                                                      std::uint64_t maxEntryBytes = kMaxEntryBytes);
};

}  // namespace ostrel::platform::data::client::converters::protobuf::schema
