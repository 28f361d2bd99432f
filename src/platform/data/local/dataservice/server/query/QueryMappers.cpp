/*
 * Builds the functions that turn stored partition rows into the parent and sub quads of an index.
 * Both share Extras, which settles the requested fields once per mapper and fills what the two
 * records have in common; each mapper then adds its own key.
 */
#include "platform/data/local/dataservice/server/query/QueryMappers.h"

#include "platform/data/local/common/NoSuchElementException.h"

namespace ostrel::platform::data::local::dataservice::server::query {

namespace {

// The fields that `additionalFields` asks for, filled from the row into a parent or sub quad.
struct Extras {
    // Names other than these four are ignored without an error.
    explicit Extras(const std::set<std::string>& fields)
        : checksum(fields.count("checksum") > 0),
          crc(fields.count("crc") > 0),
          dataSize(fields.count("dataSize") > 0),
          compressedDataSize(fields.count("compressedDataSize") > 0) {}

    template <class Quad>
    void fill(Quad& quad, const QueryMappers::StoredPartition& row) const {
        if (checksum) quad.checksum = row.checksum();
        if (crc) quad.crc = row.crc();
        if (compressedDataSize) quad.compressedDataSize = row.compressedSize();
        if (dataSize) quad.dataSize = row.size();
        // Nothing in the index code catches this, so a single row without a handle fails the whole
        // index request.
        if (!row.handle()) throw common::NoSuchElementException("Partition " + row.partition() + " has no data handle");
        quad.dataHandle = *row.handle();
        quad.version = row.version();
    }

    bool checksum;
    bool crc;
    bool dataSize;
    bool compressedDataSize;
};

}  // namespace

std::function<ParentQuad(const QueryMappers::StoredPartition&)> QueryMappers::partitionToParentQuadMapper(
    const std::set<std::string>& additionalFields) {
    const Extras extras(additionalFields);
    return [extras](const StoredPartition& row) {
        ParentQuad quad;
        extras.fill(quad, row);
        quad.partition = row.partition();
        return quad;
    };
}

std::function<SubQuad(const QueryMappers::StoredPartition&)> QueryMappers::partitionToSubQuadMapper(
    const SubQuadKeys& subQuadKeys, const std::set<std::string>& additionalFields) {
    const Extras extras(additionalFields);
    // The table is captured by copy, so the mapper may outlive the caller's map. An id without an
    // entry makes `at` throw std::out_of_range, which is why ancestor rows must be sorted out
    // beforehand.
    return [extras, subQuadKeys](const StoredPartition& row) {
        SubQuad quad;
        extras.fill(quad, row);
        quad.subQuadKey = subQuadKeys.at(row.partition());
        return quad;
    };
}

}  // namespace ostrel::platform::data::local::dataservice::server::query
