// Flow configuration files read into their records and flow versions rendered as text: reading fails only with the
// reader's one message, a record that was read writes JSON that reads back to the same record, and the detail view
// of any JSON object either renders or fails with a std::exception.
#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/config/FlowParser.h"
#include "platform/cli/util/FlowUtil.h"

namespace cli = ostrel::platform::cli;
namespace model = cli::flow::model;

namespace {

const std::string MESSAGE = "Cannot parse f.json configuration file";

template <class T>
void check(std::string_view text) {
    T record;
    try {
        record = cli::config::FlowParser::decode<T>(std::string(text), MESSAGE);
    } catch (const std::runtime_error& failure) {
        FUZZ_CHECK(failure.what() == MESSAGE, std::string("another failure: ") + failure.what());
        return;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    try {
        const std::string first = base::json::writeCompactInOrder(base::json::toJson(record));
        const T again = cli::config::FlowParser::decode<T>(first, MESSAGE);
        const std::string second = base::json::writeCompactInOrder(base::json::toJson(again));
        FUZZ_CHECK(first == second, "JSON of a read record changes: " + first + " then " + second);
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

void render(std::string_view text) {
    boost::json::error_code error;
    const boost::json::value json = boost::json::parse(text, error);
    if (error || !json.is_object()) return;
    const cli::ConsoleFormatHelper format(true);
    try {
        (void)cli::FlowUtil::getFlowDetailsInVerboseMode(format, json.get_object(), nullptr);
        std::string plan;
        cli::FlowUtil::formatDeploymentPlanDetails(format, json.get_object(), plan);
    } catch (const std::exception&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

using Check = void (*)(std::string_view);
const Check checks[] = {
    &check<model::FlowCreateContent>,      &check<model::FlowUpdateContent>,        &check<model::FlowDetail>,
    &check<model::FlowDeploymentSettings>, &check<model::FlowUndeploymentSettings>, &render,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::uint8_t choice = input.byte();
    checks[choice % std::size(checks)](input.rest());
    return 0;
}
