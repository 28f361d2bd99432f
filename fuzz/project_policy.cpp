// The project policy file reader: each input is read or refused with JsonReadException, JsonTreeException or
// TypeMismatchException; a read policy always has a permission list.
#include <sstream>

#include "FuzzSupport.h"
#include "base/json/JsonTree.h"
#include "platform/cli/config/CatalogParser.h"
#include "platform/cli/config/ProjectPolicyParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ostrel::platform::cli::config;
    std::istringstream stream{std::string(qev::fuzz::asText(data, size))};
    try {
        const auto policy = ProjectPolicyParser::fromStream(stream).getProjectPolicy();
        FUZZ_CHECK(policy.permissions.has_value(), "permission list");
        for (const auto& permission : *policy.permissions) FUZZ_CHECK(permission.allowedActions.has_value(), "actions");
    } catch (const JsonReadException&) {
    } catch (const base::json::JsonTreeException&) {
    } catch (const TypeMismatchException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
