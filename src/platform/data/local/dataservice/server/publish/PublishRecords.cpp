/*
 * Decides by exclusion whether a body may be read as JSON: only the listed formats are refused,
 * and a missing or unknown content type goes on to the parser, which has the final say.
 */
#include "platform/data/local/dataservice/server/publish/PublishRecords.h"

#include <array>

#include "base/text/Text.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

bool isJsonContentType(std::string_view contentType) {
    static constexpr std::array<std::string_view, 10> otherFormats = {"text/plain",
                                                                      "text/html",
                                                                      "text/xml",
                                                                      "text/csv",
                                                                      "application/xml",
                                                                      "application/x-www-form-urlencoded",
                                                                      "multipart/form-data",
                                                                      "application/octet-stream",
                                                                      "application/x-protobuf",
                                                                      "application/protobuf"};
    // Parameters are cut off at the first semicolon; without one, find returns npos and the whole
    // text is kept. "Text/HTML; charset=utf-8" is thus compared as "text/html" and refused.
    const auto type = base::text::toLower(base::text::trim(contentType.substr(0, contentType.find(';'))));
    for (const auto other : otherFormats) {
        if (type == other) return false;
    }
    return true;
}

}  // namespace ostrel::platform::data::local::dataservice::server::publish
