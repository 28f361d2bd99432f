// The first line of standard input as stream put and stream ingest read it, cut at a delimiter expression given by
// the user. Reading and cutting never fail but with their own refusals ("Standard input has no data", the expression
// parser's message); every piece is non-empty and lies inside the line, in order.
#include <sstream>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/cli/commands/catalog/layer/stream/StreamInput.h"

using ostrel::platform::cli::commands::catalog::layer::stream::StreamInput;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::string delimiter(input.until('\n'));
    std::istringstream in{std::string(input.rest())};
    std::string line;
    try {
        line = StreamInput::readFirstLine(in);
    } catch (const std::runtime_error& e) {
        FUZZ_CHECK(std::string(e.what()) == "Standard input has no data", e.what());
        return 0;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    FUZZ_CHECK(!line.empty() && line.find_first_of("\r\n") == std::string::npos, "a line with its terminator");
    try {
        std::size_t from = 0;
        for (const std::string& piece : StreamInput::split(line, delimiter)) {
            FUZZ_CHECK(!piece.empty(), "an empty piece");
            const std::size_t at = line.find(piece, from);
            FUZZ_CHECK(at != std::string::npos, "a piece out of the line or out of order: " + piece);
            from = at + piece.size();
        }
    } catch (const std::invalid_argument&) {
        // The expression parser's refusal.
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
