// Zip entry names as extraction checks them: each is refused with the zip layer's entry failure or gives a relative
// path of plain segments that stays below the destination folder.
#include <string>

#include "FuzzSupport.h"
#include "base/zip/ZipExtractor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(qev::fuzz::asText(data, size));
    try {
        const auto path = base::zip::checkedEntryPath(name);
        FUZZ_CHECK(path.is_relative() && !path.has_root_name() && !path.has_root_directory(), "not relative");
        for (const auto& segment : path) {
            FUZZ_CHECK(segment != ".." && segment != "." && !segment.empty(), "a climbing segment");
        }
        const auto base = std::filesystem::path("/destination");
        const auto joined = (base / path).lexically_normal();
        FUZZ_CHECK(joined.string().rfind("/destination/", 0) == 0, "outside the destination: " + joined.string());
    } catch (const base::zip::ZipEntryException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
