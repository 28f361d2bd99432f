#include "base/json/JsonRecords.h"

namespace base::json {

boost::json::value parseJson(std::string_view text) {
    boost::json::error_code error;
    boost::json::parser parser;
    const std::size_t consumed = parser.write_some(text.data(), text.size(), error);
    if (!error && consumed < text.size()) {
        error = boost::json::error::extra_data;
    }
    if (error) {
        throw JsonRecordException("",
                                  "malformed JSON near offset " + std::to_string(consumed) + ": " + error.message());
    }
    return parser.release();
}

}  // namespace base::json
