// The record mapper: any JSON text is read into a record or refused with JsonRecordException; a record that was
// read is written and reads back to the same record.
#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "base/text/EnumText.h"

namespace fuzzrecords {

// Color comes without wire texts of its own, while Kind below supplies them, so both sorts of enum
// pass through the mapper.
enum class Color { RED, GREEN, BLUE };
BOOST_DESCRIBE_ENUM(Color, RED, GREEN, BLUE)

enum class Kind { Plain, Versioned };
BOOST_DESCRIBE_ENUM(Kind, Plain, Versioned)
constexpr auto enumWireTexts(Kind) {
    // The unnamed parameter only selects this overload by its type. The texts differ from the
    // enumerator names in case: Kind::Plain is "plain".
    return base::text::wireTexts<Kind>("Kind", {{Kind::Plain, "plain"}, {Kind::Versioned, "versioned"}});
}

struct Base {
    std::string id;
    std::optional<std::int32_t> revision;
    bool operator==(const Base&) const = default;
};
// Boost.Describe exposes only the members listed here, so a new field has to be added to both the
// struct and its list to take part in the round trip.
BOOST_DESCRIBE_STRUCT(Base, (), (id, revision))

struct Inner {
    std::string name;
    std::vector<std::string> tags;
    std::optional<Kind> kind;
    bool operator==(const Inner&) const = default;
};
BOOST_DESCRIBE_STRUCT(Inner, (), (name, tags, kind))

struct Record : Base {
    std::string text;
    // The initialisers give each scalar a known value before reading starts. The time point needs
    // none, because its default constructor sets the clock's epoch.
    bool flag = false;
    std::int8_t tiny = 0;
    std::uint16_t port = 0;
    // The two 64-bit fields cover different ranges: 9223372036854775808 is one too large for big
    // but fits huge.
    std::int64_t big = 0;
    std::uint64_t huge = 0;
    double ratio = 0;
    float weight = 0;
    Color color = Color::RED;
    std::chrono::system_clock::time_point at;
    std::optional<std::string> note;
    std::optional<Inner> inner;
    std::vector<Inner> inners;
    std::set<std::string> names;
    std::map<std::string, std::int32_t> counts;
    std::map<std::string, std::vector<std::optional<double>>> series;
    boost::json::value any;
    boost::json::object object;
    boost::json::array array;
    std::string renamed;

    // Pairs the member with a name holding a hyphen, which no C++ identifier can have, so the
    // described member name alone could not give it.
    static constexpr base::json::Rename jsonNames[] = {{"renamed", "re-named"}};
    // The defaulted comparison starts with the Base part, so id and revision are compared along
    // with the fields declared here.
    bool operator==(const Record&) const = default;
};
BOOST_DESCRIBE_STRUCT(Record, (Base),
                      (text, flag, tiny, port, big, huge, ratio, weight, color, at, note, inner, inners, names, counts,
                       series, any, object, array, renamed))

}  // namespace fuzzrecords

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzzrecords::Record;
    const auto text = qev::fuzz::asText(data, size);
    Record record;
    try {
        // Only this first read may refuse the text. In the block below a JsonRecordException lands
        // in the catch-all and is reported, because text the mapper wrote itself must be readable.
        record = base::json::readRecord<Record>(text);
    } catch (const base::json::JsonRecordException&) {
        return 0;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    try {
        const std::string written = base::json::writeRecord(record);
        FUZZ_CHECK(base::json::readRecord<Record>(written) == record, "record reads back otherwise: " + written);
        const std::string compact = base::json::writeRecord(record, false);
        FUZZ_CHECK(base::json::readRecord<Record>(compact) == record, "record reads back otherwise: " + compact);
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
