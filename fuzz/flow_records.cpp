// Answers and definition files of the flow service read into its records: reading fails only with the record
// mapper's failure (a runtime configuration of no known type reads as absent), and a record that was read gives its
// text form and hash code and writes JSON that reads back to the same JSON from then on.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "CliRecordCheck.h"
#include "platform/cli/flow/model/FlowPatternRecords.h"
#include "platform/cli/flow/model/FlowQueryResults.h"

namespace model = ostrel::platform::cli::flow::model;

namespace {

template <class T>
void check(std::string_view answer) {
    qev::fuzz::checkCliRecord<T>(answer);
}

using Check = void (*)(std::string_view);
const Check checks[] = {
    &check<model::Flow>,
    &check<model::FlowPattern>,
    &check<model::FlowDeployment>,
    &check<model::FlowUndeployment>,
    &check<model::FlowVersionQueryResults>,
    &check<model::FlowPatternQueryResults>,
    &check<model::FlowCreateContent>,
    &check<model::FlowPatternCreateBody>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::uint8_t choice = input.byte();
    checks[choice % std::size(checks)](input.rest());
    return 0;
}
