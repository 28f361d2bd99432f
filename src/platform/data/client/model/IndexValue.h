#pragma once

#include <boost/describe.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "base/json/JsonRecords.h"
#include "platform/data/client/model/LayerSettings.h"
#include "platform/data/client/model/ModelSupport.h"

// The value of one index field of an index partition, and the records of an index deletion by query.
namespace ostrel::platform::data::client::model {

struct BooleanIndexValue {
    static constexpr IndexType indexType = IndexType::Bool;
    bool value = false;
    bool operator==(const BooleanIndexValue&) const = default;
};
BOOST_DESCRIBE_STRUCT(BooleanIndexValue, (), (value))

struct IntIndexValue {
    static constexpr IndexType indexType = IndexType::Int;
    std::int64_t value = 0;
    bool operator==(const IntIndexValue&) const = default;
};
BOOST_DESCRIBE_STRUCT(IntIndexValue, (), (value))

struct StringIndexValue {
    static constexpr IndexType indexType = IndexType::String;
    std::string value;
    bool operator==(const StringIndexValue&) const = default;
};
BOOST_DESCRIBE_STRUCT(StringIndexValue, (), (value))

// A quad-tile key at the zoom level of the field's index definition.
struct OstrelTileIndexValue {
    static constexpr IndexType indexType = IndexType::OstrelTile;
    std::int64_t tile = 0;
    bool operator==(const OstrelTileIndexValue&) const = default;
};
BOOST_DESCRIBE_STRUCT(OstrelTileIndexValue, (), (tile))

// A time in milliseconds, the unit of the field's window duration.
struct TimeWindowIndexValue {
    static constexpr IndexType indexType = IndexType::TimeWindow;
    std::int64_t time = 0;
    bool operator==(const TimeWindowIndexValue&) const = default;
};
BOOST_DESCRIBE_STRUCT(TimeWindowIndexValue, (), (time))

// A declared field whose value is absent or cannot be read as its declared type.
struct EmptyIndexValue {
    IndexType indexType = IndexType::Unsupported;
    bool operator==(const EmptyIndexValue&) const = default;
};
BOOST_DESCRIBE_STRUCT(EmptyIndexValue, (), (indexType))

// The value of every field whose declared type the client does not understand.
struct UnsupportedIndexValue {
    static constexpr IndexType indexType = IndexType::Unsupported;
    std::string toString() const { return "UnsupportedIndexValue"; }
    std::size_t hash() const { return 0; }
    bool operator==(const UnsupportedIndexValue&) const = default;
};

// One of the seven kinds of index value.
class IndexValue : public OneKindOf<BooleanIndexValue, IntIndexValue, StringIndexValue, OstrelTileIndexValue,
                                    TimeWindowIndexValue, EmptyIndexValue, UnsupportedIndexValue> {
public:
    using OneKindOf::OneKindOf;
    IndexType indexType() const;
};

// Integers, booleans and strings as themselves; a value-less field as null. Reading needs the field's declared type,
// which only the enclosing index row knows: it fails with JsonRecordException "Not enough information to deserialize
// the IndexValue from JSON value. ...".
struct IndexValueSerializer {
    boost::json::value write(const IndexValue& value) const;
    IndexValue read(const boost::json::value& json) const;
};
inline IndexValueSerializer jsonFormat(base::json::FormatTag<IndexValue>) {
    return {};
}

// The answer to a delete-by-query request.
struct DeleteIndexesRequestId {
    std::string deleteId;
    bool operator==(const DeleteIndexesRequestId&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeleteIndexesRequestId, (), (deleteId))

// The status of a deletion by query. Construction fails for a state text that getState refuses.
struct DeleteIndexesStatusResponse {
    enum class State { Scheduled, Processing, Failed, Succeeded, Expired };

    std::string deleteId;
    std::string state;
    std::string message;
    std::int32_t count = 0;

    DeleteIndexesStatusResponse(std::string deleteId, std::string state, std::string message, std::int32_t count);

    // The state of an exact, case-sensitive state text; std::invalid_argument "The state <text> is not valid" for
    // any other text.
    static State getState(std::string_view text);
    State currentState() const { return currentState_; }
    // Whether the deletion has ended: Succeeded, Failed, or Expired (which ends it without success).
    bool isFinal() const {
        return currentState_ == State::Succeeded || currentState_ == State::Failed || currentState_ == State::Expired;
    }

    bool operator==(const DeleteIndexesStatusResponse& o) const {
        return deleteId == o.deleteId && state == o.state && message == o.message && count == o.count;
    }

private:
    State currentState_;
};
BOOST_DESCRIBE_STRUCT(DeleteIndexesStatusResponse, (), (deleteId, state, message, count))

}  // namespace ostrel::platform::data::client::model
