// Resource names: a text is read or refused with std::invalid_argument ("requirement failed: ..."); a name that
// was read writes back to the same text, and its JSON forms read back to the same name. The command-line
// converter refuses with ParameterException.
#include "zri/ZRI.h"

#include <boost/json.hpp>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/cli/converters/ZriConverter.h"
#include "platform/cli/exception/ParameterException.h"
#include "zri/ZriUtil.h"

// The parser's answer steers the rest: the converter must agree with it, and the checks on fields,
// JSON forms and versions run only for a name that was read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ostrel::zri::ZRI;
    const auto text = qev::fuzz::asText(data, size);
    // Stays empty when the parser refuses, which is how the later steps know the outcome.
    std::optional<ZRI> zri;
    try {
        zri = ZRI::fromString(text);
    } catch (const std::invalid_argument& refused) {
        const std::string_view message = refused.what();
        FUZZ_CHECK(message.starts_with("requirement failed: "), "refusal without its prefix: " + std::string(message));
        // Input can be far longer than a name, so a message that quoted it whole would grow with
        // it; twice the longest name is the bound.
        FUZZ_CHECK(message.size() <= 2 * ZRI::MAX_LENGTH, "a refusal that quotes a text of any length");
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    // Agreement is checked in both directions: neither side may take what the other refuses.
    try {
        (void)ostrel::platform::cli::ZriConverter().convert(std::string(text));
        FUZZ_CHECK(zri.has_value(), "the converter took a text the parser refused");
    } catch (const ostrel::platform::cli::ParameterException&) {
        FUZZ_CHECK(!zri.has_value(), "the converter refused a text the parser took");
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    if (!zri) return 0;
    // The text has been accepted by now, so even std::invalid_argument is unexpected in this
    // block.
    try {
        FUZZ_CHECK(zri->toString() == text, "the name writes back as " + zri->toString());
        FUZZ_CHECK(text.size() <= ZRI::MAX_LENGTH, "a name longer than the longest");
        // The five fields together must carry the whole name, with nothing kept only in the
        // original text.
        const ZRI rebuilt(zri->partition(), zri->service(), zri->region(), zri->account(), zri->resource());
        FUZZ_CHECK(rebuilt == *zri && rebuilt.toString() == zri->toString(), "the fields build another name");
        FUZZ_CHECK(std::hash<ZRI>()(rebuilt) == std::hash<ZRI>()(*zri), "equal names hash differently");
        FUZZ_CHECK(ostrel::zri::fromJson(ostrel::zri::toJson(*zri)) == *zri, "the object form reads back otherwise");
        FUZZ_CHECK(ostrel::zri::fromJsonString(ostrel::zri::toJsonString(*zri)) == *zri,
                   "the string form reads back otherwise");
        // The result must be a leading part of the text, possibly all of it, and must itself still
        // parse as a name.
        const std::string unversioned = ostrel::zri::ZriUtil::removeVersionIfSchemaZri(text);
        FUZZ_CHECK(text.starts_with(unversioned), "removing the version changed more than the end");
        (void)ZRI::fromString(unversioned);
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
