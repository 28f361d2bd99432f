#pragma once

#include <boost/describe.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::platform::data::client::geojson {

// A statistic of an interactive map layer: its value and whether it is an estimate.
template <class T>
struct StatisticsValue {
    T value{};
    bool estimated = false;

    const T& getValue() const { return value; }
    bool getEstimated() const { return estimated; }
    bool operator==(const StatisticsValue&) const = default;

    BOOST_DESCRIBE_CLASS(StatisticsValue, (), (value, estimated), (), ())
};

using StatisticsCount = StatisticsValue<std::int64_t>;

// The statistics of an interactive map layer; the property and tag statistics are kept as they are.
struct Statistics {
    std::string type;
    StatisticsCount count;
    std::optional<StatisticsValue<std::int64_t>> byteSize;
    std::optional<StatisticsValue<std::vector<double>>> bbox;
    std::optional<StatisticsValue<std::vector<std::string>>> geometryTypes;
    std::optional<StatisticsValue<boost::json::value>> properties;
    std::optional<StatisticsValue<boost::json::value>> tags;
    std::optional<std::string> searchable;

    const StatisticsCount& getCount() const { return count; }
    bool operator==(const Statistics&) const = default;
};
BOOST_DESCRIBE_STRUCT(Statistics, (), (type, count, byteSize, bbox, geometryTypes, properties, tags, searchable))

}  // namespace ostrel::platform::data::client::geojson
