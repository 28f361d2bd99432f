#pragma once

#include <boost/describe.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json/JsonRecords.h"
#include "base/text/EnumText.h"
#include "platform/data/client/model/ModelSupport.h"

// The closed vocabularies of a layer's configuration, and the index definitions of an index layer.
namespace ostrel::platform::data::client::model {

// How many copies a volatile layer's store keeps.
enum class DataRedundancy { SingleInstance, MultiInstance };
BOOST_DESCRIBE_ENUM(DataRedundancy, SingleInstance, MultiInstance)
constexpr auto enumWireTexts(DataRedundancy) {
    return base::text::wireTextsInOrder<DataRedundancy>({"single-instance", "multi-instance"});
}
// The wire text ("single-instance"), read through valueOfIgnoreCase (NoSuchElementException for another text).
base::json::TextFormat<DataRedundancy> jsonFormat(base::json::FormatTag<DataRedundancy>);

// The value type of an index layer's attribute; Unsupported for a type the client does not know.
enum class IndexType { Bool, Int, String, OstrelTile, TimeWindow, Unsupported };
BOOST_DESCRIBE_ENUM(IndexType, Bool, Int, String, OstrelTile, TimeWindow, Unsupported)
constexpr auto enumWireTexts(IndexType) {
    return base::text::wireTextsInLowerCase<IndexType>();
}

enum class ObjectStoreLayerTtlConstant {
    OneDay,
    ThreeDays,
    SevenDays,
    FifteenDays,
    OneMonth,
    TwoMonths,
    ThreeMonths,
    FourMonths,
    SixMonths,
    OneYear,
    OneAndHalfYears,
    TwoYears,
    ThreeYears,
    FiveYears,
    Unlimited
};
BOOST_DESCRIBE_ENUM(ObjectStoreLayerTtlConstant, OneDay, ThreeDays, SevenDays, FifteenDays, OneMonth, TwoMonths,
                    ThreeMonths, FourMonths, SixMonths, OneYear, OneAndHalfYears, TwoYears, ThreeYears, FiveYears,
                    Unlimited)
constexpr auto enumWireTexts(ObjectStoreLayerTtlConstant) {
    using T = ObjectStoreLayerTtlConstant;
    return base::text::wireTexts<T>({{T::OneDay, "1.days"},
                                     {T::ThreeDays, "3.days"},
                                     {T::SevenDays, "7.days"},
                                     {T::FifteenDays, "15.days"},
                                     {T::OneMonth, "1.month"},
                                     {T::TwoMonths, "2.months"},
                                     {T::ThreeMonths, "3.months"},
                                     {T::FourMonths, "4.months"},
                                     {T::SixMonths, "6.months"},
                                     {T::OneYear, "1.year"},
                                     {T::OneAndHalfYears, "1.5.years"},
                                     {T::TwoYears, "2.years"},
                                     {T::ThreeYears, "3.years"},
                                     {T::FiveYears, "5.years"},
                                     {T::Unlimited, "unlimited"}});
}

enum class TtlConstant {
    SevenDays,
    FifteenDays,
    OneMonth,
    TwoMonths,
    ThreeMonths,
    FourMonths,
    SixMonths,
    OneYear,
    OneAndHalfYears,
    TwoYears,
    Unlimited
};
BOOST_DESCRIBE_ENUM(TtlConstant, SevenDays, FifteenDays, OneMonth, TwoMonths, ThreeMonths, FourMonths, SixMonths,
                    OneYear, OneAndHalfYears, TwoYears, Unlimited)
// The same texts as the object-store periods of the same names.
constexpr auto enumWireTexts(TtlConstant) {
    return base::text::wireTextsOf<TtlConstant, ObjectStoreLayerTtlConstant>();
}

// How long an index layer keeps its data: one of the known periods, or a period text the client does not know,
// kept as received so that writing the layer back never changes its retention.
class Ttl : public OpenEnum<Ttl, TtlConstant> {
public:
    using OpenEnum::OpenEnum;
    static constexpr TtlConstant SevenDays = TtlConstant::SevenDays;
    static constexpr TtlConstant FifteenDays = TtlConstant::FifteenDays;
    static constexpr TtlConstant OneMonth = TtlConstant::OneMonth;
    static constexpr TtlConstant TwoMonths = TtlConstant::TwoMonths;
    static constexpr TtlConstant ThreeMonths = TtlConstant::ThreeMonths;
    static constexpr TtlConstant FourMonths = TtlConstant::FourMonths;
    static constexpr TtlConstant SixMonths = TtlConstant::SixMonths;
    static constexpr TtlConstant OneYear = TtlConstant::OneYear;
    static constexpr TtlConstant OneAndHalfYears = TtlConstant::OneAndHalfYears;
    static constexpr TtlConstant TwoYears = TtlConstant::TwoYears;
    static constexpr TtlConstant Unlimited = TtlConstant::Unlimited;
};
// The period's text, an unknown one as it was read; read through valueOfIgnoreCase.
using TtlSerializer = base::json::TextFormat<Ttl>;
TtlSerializer jsonFormat(base::json::FormatTag<Ttl>);

// How long an object-store layer keeps its objects; an unknown period text is kept as received, as for Ttl.
class ObjectStoreLayerTtl : public OpenEnum<ObjectStoreLayerTtl, ObjectStoreLayerTtlConstant> {
public:
    using OpenEnum::OpenEnum;
    using C = ObjectStoreLayerTtlConstant;
    static constexpr C OneDay = C::OneDay;
    static constexpr C ThreeDays = C::ThreeDays;
    static constexpr C SevenDays = C::SevenDays;
    static constexpr C FifteenDays = C::FifteenDays;
    static constexpr C OneMonth = C::OneMonth;
    static constexpr C TwoMonths = C::TwoMonths;
    static constexpr C ThreeMonths = C::ThreeMonths;
    static constexpr C FourMonths = C::FourMonths;
    static constexpr C SixMonths = C::SixMonths;
    static constexpr C OneYear = C::OneYear;
    static constexpr C OneAndHalfYears = C::OneAndHalfYears;
    static constexpr C TwoYears = C::TwoYears;
    static constexpr C ThreeYears = C::ThreeYears;
    static constexpr C FiveYears = C::FiveYears;
    static constexpr C Unlimited = C::Unlimited;
};
// As Ttl's format.
using ObjectStoreLayerTtlSerializer = base::json::TextFormat<ObjectStoreLayerTtl>;
ObjectStoreLayerTtlSerializer jsonFormat(base::json::FormatTag<ObjectStoreLayerTtl>);

// The constant whose text matches, ASCII letter case ignored and nothing trimmed. A text that matches none logs a
// warning and gives: for DataRedundancy a NoSuchElementException ("Unsupported data redundancy option <text>"), for
// IndexType Unsupported, for Ttl and ObjectStoreLayerTtl the text itself kept as an unknown period.
template <class E>
E valueOfIgnoreCase(std::string_view text);
template <>
DataRedundancy valueOfIgnoreCase<DataRedundancy>(std::string_view text);
template <>
IndexType valueOfIgnoreCase<IndexType>(std::string_view text);
template <>
Ttl valueOfIgnoreCase<Ttl>(std::string_view text);
template <>
ObjectStoreLayerTtl valueOfIgnoreCase<ObjectStoreLayerTtl>(std::string_view text);

// The checksum algorithm of a layer's data, by name; any name is carried, compared as exact text.
struct NamedCrcAlgorithm {
    std::string name;
    static const NamedCrcAlgorithm CRC32C;
    bool operator==(const NamedCrcAlgorithm&) const = default;
};
BOOST_DESCRIBE_STRUCT(NamedCrcAlgorithm, (), (name))
using CrcAlgorithm = NamedCrcAlgorithm;
inline const NamedCrcAlgorithm NamedCrcAlgorithm::CRC32C{"CRC-32C"};
// The algorithm's name as a JSON string; any string reads as the algorithm of that name.
base::json::TextFormat<CrcAlgorithm> jsonFormat(base::json::FormatTag<CrcAlgorithm>);

// The digest algorithm of a layer's data, by name; any name is carried, compared as exact text.
struct NamedDigestAlgorithm {
    std::string name;
    static const NamedDigestAlgorithm MD5;
    static const NamedDigestAlgorithm SHA1;
    static const NamedDigestAlgorithm SHA256;
    bool operator==(const NamedDigestAlgorithm&) const = default;
};
BOOST_DESCRIBE_STRUCT(NamedDigestAlgorithm, (), (name))
using DigestAlgorithm = NamedDigestAlgorithm;
inline const NamedDigestAlgorithm NamedDigestAlgorithm::MD5{"MD5"};
inline const NamedDigestAlgorithm NamedDigestAlgorithm::SHA1{"SHA-1"};
inline const NamedDigestAlgorithm NamedDigestAlgorithm::SHA256{"SHA-256"};
// The algorithm's name as a JSON string; any string reads as the algorithm of that name.
base::json::TextFormat<DigestAlgorithm> jsonFormat(base::json::FormatTag<DigestAlgorithm>);

// One attribute by which an index layer indexes its partitions. A TimeWindow needs a duration (milliseconds) and an
// OstrelTile a zoom level; the constructor refuses them without ("requirement failed: duration not defined",
// "requirement failed: zoomLevel not defined"). In JSON the type travels under the key "type".
struct IndexDefinition {
    std::string name;
    IndexType indexType;
    std::optional<std::int64_t> duration;
    std::optional<std::int32_t> zoomLevel;

    IndexDefinition(std::string name, IndexType indexType, std::optional<std::int64_t> duration = std::nullopt,
                    std::optional<std::int32_t> zoomLevel = std::nullopt);
    bool operator==(const IndexDefinition&) const = default;

    class Builder {
    public:
        Builder& withName(std::string value);
        Builder& withIndexType(IndexType value);
        Builder& withDuration(std::int64_t value);
        Builder& withZoomLevel(std::int32_t value);
        // Name first, then the index type, then the definition's own checks.
        IndexDefinition build() const;

    private:
        std::optional<std::string> name_;
        std::optional<IndexType> indexType_;
        std::optional<std::int64_t> duration_;
        std::optional<std::int32_t> zoomLevel_;
    };
};
BOOST_DESCRIBE_STRUCT(IndexDefinition, (), (name, indexType, duration, zoomLevel))

// {"name", "type", "duration", "zoomLevel"} in this order, absent ones left out. Reads only an object: "name" and
// "type" must be strings (else JsonRecordException "Unsupported IndexDefinition for name field " or "... for type
// field " + the value found, null when missing), the type through valueOfIgnoreCase; "duration" and "zoomLevel" are
// taken when they are JSON integers; then the definition's own checks.
struct IndexDefinitionSerializer {
    boost::json::value write(const IndexDefinition& value) const;
    IndexDefinition read(const boost::json::value& json) const;
};
inline IndexDefinitionSerializer jsonFormat(base::json::FormatTag<IndexDefinition>) {
    return {};
}

}  // namespace ostrel::platform::data::client::model
