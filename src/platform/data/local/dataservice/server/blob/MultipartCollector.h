#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "base/runtime/Locked.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"

namespace ostrel::platform::data::local::dataservice::server::blob {

// The parts of one multipart upload by data handle by part number, each a run of stored pieces, until they make up
// the blob. Part numbers up to 10000 are taken, 0 and negative ones too (they sort first). Sizes are 64-bit; the
// parts of one upload may hold at most `maxBytes` together, checked before a part is kept and before the blob is
// built. Every call is one step under the collector's lock: a part put while the blob is built is either in the blob
// or refused. The collector never deletes pieces: the runs it lets go are handed back to the caller.
class MultipartCollector {
public:
    static constexpr std::int32_t MaxPartNumber = 10000;

    explicit MultipartCollector(std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max())
        : maxBytes_(maxBytes) {}

    using Part = db::blob::PieceRun;

    // Keeps the part under its number; the part kept earlier under it, if any, is returned. "requirement failed"
    // (invalid argument) once built or for a number above 10000; base::httpserver::RequestBodyTooLargeException when
    // the parts would hold more than `maxBytes`. A refused part changes nothing.
    std::optional<Part> put(std::int32_t partNumber, Part part);

    // The parts in ascending part number; then built, and the parts are forgotten. "requirement failed" once built.
    std::vector<Part> build();

    // Hands the parts in ascending part number to `store`: when it answers true the collector is built and forgets
    // them; when it answers false or throws, the collector keeps its parts and stays open.
    void buildWith(const std::function<bool(const std::vector<Part>& parts)>& store);

    bool built() const { return base::runtime::lockedCopy(mutex_, built_); }
    // Those of `numbers` under which no part is kept, in the order given, each once.
    std::vector<std::int32_t> missing(const std::vector<std::int32_t>& numbers) const;
    // The bytes of the parts kept.
    std::uint64_t size() const { return base::runtime::lockedCopy(mutex_, size_); }
    // Forgets the parts (a cancelled upload) and returns them.
    std::vector<Part> clear();

private:
    std::vector<Part> ordered() const;

    const std::uint64_t maxBytes_;
    mutable std::mutex mutex_;
    std::map<std::int32_t, Part> parts_;
    std::uint64_t size_ = 0;
    bool built_ = false;
};

}  // namespace ostrel::platform::data::local::dataservice::server::blob
