// The JSON tree reader and the text writers: any text is read or refused with JsonRecordException, and a tree that
// was read is written (compact and indented) to a text that reads back to the same tree.
#include <boost/json.hpp>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "base/json/JsonTree.h"
#include "base/json/JsonWriter.h"

namespace {

using base::json::JsonRecordException;
using base::json::JsonTreeException;

// The strict readers refuse what the tree does not hold with JsonTreeException, nothing else.
void readMembers(const boost::json::object& object) {
    for (const auto key : base::json::keys(object)) {
        (void)base::json::optString(object, key);
        try {
            (void)base::json::getString(object, key);
        } catch (const JsonTreeException&) {
        }
        try {
            (void)base::json::getInt64(object, key);
        } catch (const JsonTreeException&) {
        }
        try {
            (void)base::json::getBool(object, key);
        } catch (const JsonTreeException&) {
        }
        try {
            readMembers(base::json::getObject(object, key));
        } catch (const JsonTreeException&) {
        }
        try {
            (void)base::json::getArray(object, key);
        } catch (const JsonTreeException&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = qev::fuzz::asText(data, size);
    boost::json::value tree;
    try {
        tree = base::json::parseJson(text);
    } catch (const JsonRecordException&) {
        return 0;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    try {
        const std::string compact = base::json::writeCompact(tree);
        const std::string indented = base::json::writeIndented(tree);
        FUZZ_CHECK(base::json::parseJson(compact) == tree, "compact text reads back to another tree: " + compact);
        FUZZ_CHECK(base::json::parseJson(indented) == tree, "indented text reads back to another tree: " + indented);
        FUZZ_CHECK(base::json::writeCompact(base::json::parseJson(compact)) == compact, "compact text is not stable");
        if (tree.is_object()) readMembers(tree.get_object());
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
