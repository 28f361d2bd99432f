// The catalog definition file reader with its layer objects: each input is read or refused with one of the reader's
// failures (JsonReadException, JsonTreeException, TypeMismatchException, MissingValueException, the digest's
// ParameterException, or the data model's std::invalid_argument and NoSuchElementException); a read rule for
// automatic version deletion never holds a value below 1, and the builders of read layers build or refuse alike.
#include <sstream>
#include <stdexcept>

#include "FuzzSupport.h"
#include "base/json/JsonTree.h"
#include "platform/cli/config/CatalogParser.h"
#include "platform/cli/exception/ParameterException.h"

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::config;
namespace model = ostrel::platform::data::client::model;

template <class Action>
bool refusedAsPromised(Action action) {
    try {
        action();
        return false;
    } catch (const JsonReadException&) {
    } catch (const base::json::JsonTreeException&) {
    } catch (const TypeMismatchException&) {
    } catch (const MissingValueException&) {
    } catch (const ParameterException&) {
    } catch (const model::NoSuchElementException&) {
    } catch (const std::invalid_argument&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream stream{std::string(qev::fuzz::asText(data, size))};
    CatalogParser::Catalog catalog;
    if (refusedAsPromised([&] { catalog = CatalogParser::fromStream(stream).getCatalog(); })) return 0;
    FUZZ_CHECK(catalog.name && catalog.summary && catalog.description, "required keys read");
    if (const auto& deletion = catalog.automaticVersionDeletion) {
        FUZZ_CHECK(deletion->numberOfVersionsToKeep.has_value() != deletion->ttlDays.has_value(), "one rule");
        FUZZ_CHECK(deletion->numberOfVersionsToKeep.value_or(1) >= 1 && deletion->ttlDays.value_or(1) >= 1,
                   "a rule below 1");
    }
    if (catalog.replication)
        FUZZ_CHECK(!catalog.replication->regions.empty() && catalog.replication->regions.size() <= 2, "regions");
    if (catalog.layers) {
        for (const auto& layer : *catalog.layers) {
            refusedAsPromised([&] { layer.build(); });
        }
    }
    return 0;
}
