#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>

#include "platform/data/local/common/db/Database.h"

namespace ostrel::platform::data::local::dataservice::server::blob {

// The parts of one multipart upload by data handle, in memory by part number, until they are joined into the blob.
// Part numbers up to 10000 are taken, 0 and negative ones too (they sort first). Sizes are 64-bit; the parts of one
// upload may hold at most `maxBytes` together, checked before a part is kept and before the blob is allocated.
// Every call is one step under the collector's lock: a part put while the blob is built is either in the blob or
// refused.
class MultipartCollector {
public:
    static constexpr std::int32_t MaxPartNumber = 10000;

    explicit MultipartCollector(std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max())
        : maxBytes_(maxBytes) {}

    // Keeps the part under its number, replacing a part kept earlier under it. "requirement failed" (invalid
    // argument) once built or for a number above 10000; base::httpserver::RequestBodyTooLargeException when the
    // parts would hold more than `maxBytes`. A refused part changes nothing.
    void put(std::int32_t partNumber, common::db::Bytes part);

    // The parts joined in ascending part number; then built, and the parts are freed. "requirement failed" once
    // built.
    common::db::Bytes build();

    // Joins the parts and hands the blob to `store`: when it answers true the collector is built and frees its
    // parts; when it answers false or throws, the collector keeps its parts and stays open.
    void buildWith(const std::function<bool(const common::db::Bytes& blob)>& store);

    bool built() const;
    // The bytes of the parts kept.
    std::uint64_t size() const;
    // Frees the parts (a cancelled upload).
    void clear();

private:
    common::db::Bytes join() const;

    const std::uint64_t maxBytes_;
    mutable std::mutex mutex_;
    std::map<std::int32_t, common::db::Bytes> parts_;
    std::uint64_t size_ = 0;
    bool built_ = false;
};

}  // namespace ostrel::platform::data::local::dataservice::server::blob
