// Answers of the platform's REST services read into the command line's records: reading fails only with the record
// mapper's failure; a record that was read gives its text form and hash code, and its JSON reads back into a record
// whose JSON is the same from then on. The first byte of an input chooses the record (cli_records/parts.h).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "cli_records/parts.h"

namespace {

const std::vector<qev::fuzz::RecordCheck>& checks() {
    static const std::vector<qev::fuzz::RecordCheck> all = [] {
        std::vector<qev::fuzz::RecordCheck> out;
        for (const auto& part : {qev::fuzz::projectRecordChecks(), qev::fuzz::pipelineV3RecordChecks(),
                                 qev::fuzz::artifactRecordChecks(), qev::fuzz::pipelineRecordChecks()}) {
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }();
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::uint8_t choice = input.byte();
    checks()[choice % checks().size()](input.rest());
    return 0;
}
