// Date-time texts: a text is read or refused without failing otherwise, what is read is written in a form that reads
// back to the same value, and the instant reader agrees with the zoned one.
#include "FuzzSupport.h"
#include "base/json/DateTimeText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = qev::fuzz::asText(data, size);
    const auto zoned = base::json::parseZonedDateTime(text);
    const auto instant = base::json::parseDateTime(text);
    FUZZ_CHECK(zoned.has_value() == instant.has_value(), "the two readers disagree");
    if (!zoned) return 0;
    FUZZ_CHECK(zoned->instant == *instant, "the two readers give other instants");
    const std::string written = base::json::formatZonedDateTime(*zoned);
    const auto again = base::json::parseZonedDateTime(written);
    FUZZ_CHECK(again && *again == *zoned, "written text reads back differently: " + written);
    FUZZ_CHECK(base::json::formatZonedDateTime(*again) == written, "writing is not stable: " + written);
    return 0;
}
