// The streaming array and object parsers, fed in chunks of sizes the input chooses: they accept exactly the texts
// that the tree reader accepts with an array (object) at the top, refuse the others with StreamingJsonException,
// hand over the same elements however the text is cut, and those elements are the tree's.
#include <boost/json.hpp>
#include <boost/json/basic_parser_impl.hpp>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "base/json/StreamingJsonArrayParser.h"

namespace {

using base::json::StreamingJsonException;

// One callback of a parser. With element set, value is a single array element; otherwise it is the
// whole value of an object member. In array form member stays empty.
struct Event {
    bool element;
    std::string member;
    boost::json::value value;
    bool operator==(const Event&) const = default;
};

// The events and the count are compared only once both runs have accepted the text; for refused
// texts just the accepted flag has to agree.
struct Outcome {
    bool accepted = false;
    std::vector<Event> events;
    std::size_t elementCount = 0;
};

// Chunk sizes from a seed: 1 to 16 bytes, or everything at once for seed 0.
std::vector<std::string_view> chunks(std::string_view text, std::uint8_t seed) {
    // The pieces are views into text and copy nothing, so the caller's buffer must outlive them.
    std::vector<std::string_view> pieces;
    // Seed 0 gives one piece even for an empty text, whereas other seeds give no piece at all
    // then, and the parser goes straight to finish().
    if (seed == 0) {
        pieces.push_back(text);
        return pieces;
    }
    std::uint32_t state = seed;
    while (!text.empty()) {
        // Unsigned arithmetic wraps at 32 bits, and the size is taken from bit 16 upwards because
        // the low bits of such a generator repeat quickly. Seed 1 gives state 1103527590, shifted
        // 16838, modulo 16 is 6, so the first piece has up to 7 bytes.
        state = state * 1103515245U + 12345U;
        const std::size_t size = std::min<std::size_t>(text.size(), 1 + ((state >> 16) % 16));
        pieces.push_back(text.substr(0, size));
        text.remove_prefix(size);
    }
    return pieces;
}

// The events parameter must be the very vector that the parser's callbacks append to. It is moved
// into the outcome only after the last write, and on the refused path too.
template <class Parser>
Outcome feed(Parser& parser, const std::vector<std::string_view>& pieces, std::vector<Event>& events) {
    Outcome outcome;
    try {
        for (const auto piece : pieces) parser.write(piece);
        parser.finish();
        outcome.accepted = true;
        FUZZ_CHECK(parser.done(), "finished without the closing bracket");
    } catch (const StreamingJsonException&) {
        // After a refusal, more input is refused the same way.
        try {
            parser.write("]");
            FUZZ_CHECK(false, "input accepted after a refusal");
        } catch (const StreamingJsonException&) {
        }
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    outcome.events = std::move(events);
    outcome.elementCount = parser.elementCount();
    return outcome;
}

Outcome streamArray(const std::vector<std::string_view>& pieces) {
    std::vector<Event> events;
    // The callback holds a reference to events, which is therefore declared before the parser and
    // destroyed after it.
    base::json::StreamingJsonArrayParser parser([&](boost::json::value element) {
        events.push_back({true, "", std::move(element)});
    });
    return feed(parser, pieces, events);
}

Outcome streamObject(const std::vector<std::string_view>& pieces) {
    std::vector<Event> events;
    base::json::StreamingJsonObjectParser parser(
        [&](std::string_view member, boost::json::value element) {
            // The member name arrives as a view, so the event takes its own copy to keep it beyond
            // the callback.
            events.push_back({true, std::string(member), std::move(element)});
        },
        [&](std::string_view member, boost::json::value value) {
            events.push_back({false, std::string(member), std::move(value)});
        });
    return feed(parser, pieces, events);
}

// Counts the keys of the top-level object, duplicates included.
class TopLevelKeys {
public:
    // The basic parser takes its size limits from these constants of its handler; the largest
    // std::size_t means that no limit is reached.
    static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);
    using ec = boost::json::error_code;
    using sv = boost::json::string_view;

    bool on_document_begin(ec&) { return true; }
    bool on_document_end(ec&) { return true; }
    // Returning true tells the parser to go on; the comma expression changes the depth first.
    bool on_array_begin(ec&) { return ++depth, true; }
    bool on_array_end(std::size_t, ec&) { return --depth, true; }
    bool on_object_begin(ec&) { return ++depth, true; }
    bool on_object_end(std::size_t, ec&) { return --depth, true; }
    bool on_string_part(sv, std::size_t, ec&) { return true; }
    bool on_string(sv, std::size_t, ec&) { return true; }
    bool on_key_part(sv, std::size_t, ec&) { return true; }
    // Called once for each key, at its last part, so a key delivered in several parts counts once.
    // Depth 1 is the inside of the outermost container: {"a":1,"a":{"b":2}} counts 2, as "b" lies
    // at depth 2.
    bool on_key(sv, std::size_t, ec&) {
        if (depth == 1) ++count;
        return true;
    }
    bool on_number_part(sv, ec&) { return true; }
    bool on_int64(std::int64_t, sv, ec&) { return true; }
    bool on_uint64(std::uint64_t, sv, ec&) { return true; }
    bool on_double(double, sv, ec&) { return true; }
    bool on_bool(bool, ec&) { return true; }
    bool on_null(ec&) { return true; }
    bool on_comment_part(sv, ec&) { return true; }
    bool on_comment(sv, ec&) { return true; }

    std::size_t depth = 0;
    std::size_t count = 0;
};

// The false argument says that no more input follows. The error code is not looked at, since the
// caller passes only text that the tree reader has already accepted.
std::size_t topLevelKeyCount(std::string_view text) {
    boost::json::basic_parser<TopLevelKeys> parser(boost::json::parse_options{});
    boost::json::error_code error;
    parser.write_some(false, text.data(), text.size(), error);
    return parser.handler().count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    // One byte serves twice: its low bit chooses the form, and the whole byte seeds the cutting.
    const std::uint8_t choice = input.byte();
    const bool objectForm = (choice & 1) != 0;
    const auto text = input.rest();

    std::optional<boost::json::value> tree;
    try {
        tree = base::json::parseJson(text);
    } catch (const base::json::JsonRecordException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    const auto stream = [&](std::uint8_t seed) {
        return objectForm ? streamObject(chunks(text, seed)) : streamArray(chunks(text, seed));
    };
    const Outcome whole = stream(0);
    // Setting the low bit keeps the seed from being 0, which would hand over the text uncut.
    // Choice 6 streams an array with seed 7, choice 7 an object with the same seed.
    const Outcome cut = stream(static_cast<std::uint8_t>(choice | 1));

    const bool expected = tree && (objectForm ? tree->is_object() : tree->is_array());
    FUZZ_CHECK(whole.accepted == expected, expected ? "a valid text was refused" : "an invalid text was accepted");
    FUZZ_CHECK(cut.accepted == whole.accepted, "cutting the text changed whether it is accepted");
    // Past this point expected is true as well, so tree holds a value of the chosen form and can
    // be dereferenced.
    if (!whole.accepted) return 0;
    FUZZ_CHECK(cut.events == whole.events, "cutting the text changed the elements handed over");
    FUZZ_CHECK(cut.elementCount == whole.elementCount, "cutting the text changed the element count");

    if (!objectForm) {
        const auto& array = tree->get_array();
        FUZZ_CHECK(whole.events.size() == array.size() && whole.elementCount == array.size(), "element count");
        for (std::size_t i = 0; i < array.size(); ++i) {
            FUZZ_CHECK(whole.events[i].value == array[i], "element " + std::to_string(i) + " differs");
        }
        return 0;
    }
    // Object form: without duplicate keys the events rebuild the tree (empty arrays hand over nothing).
    const auto& object = tree->get_object();
    // The tree keeps one entry per key while the parser reports every occurrence, so a text with
    // repeated keys cannot be rebuilt and is left out of the comparison.
    if (topLevelKeyCount(text) != object.size()) return 0;
    boost::json::object rebuilt;
    std::size_t elements = 0;
    for (const auto& event : whole.events) {
        if (event.element) {
            auto& slot = rebuilt[event.member];
            // A slot just created by operator[] is null and becomes an array on its first element;
            // later elements are appended in the order they arrived.
            if (!slot.is_array()) slot = boost::json::array();
            slot.get_array().push_back(event.value);
            ++elements;
        } else {
            FUZZ_CHECK(!rebuilt.contains(event.member), "member handed over twice: " + event.member);
            rebuilt[event.member] = event.value;
        }
    }
    for (const auto& member : object) {
        // Object equality in Boost.JSON ignores the order of members, so adding the empty arrays
        // last does not disturb the comparison.
        if (member.value().is_array() && member.value().get_array().empty()) rebuilt[member.key()] = member.value();
    }
    FUZZ_CHECK(rebuilt == object, "the elements and members handed over differ from the tree");
    // Only array elements count, not members handed over whole: {"a":[1,2],"b":3} gives three
    // events but an element count of 2.
    FUZZ_CHECK(whole.elementCount == elements, "element count");
    return 0;
}
