// Wrapper distribution archives as the schema project commands unpack them: an archive is refused with the
// runner's failure, or every file it leaves lies below the folder that holds the archive, owner-only, and nothing
// is written beside that folder.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "base/fs/TempFiles.h"
#include "platform/cli/util/mvnw/MVNWContext.h"

namespace fs = std::filesystem;
using ostrel::platform::cli::mvnw::MVNWContext;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path root = base::fs::createPrivateTempFolder("qev-fuzz-wrapper-");
    const fs::path folder = root / "wrapper";
    fs::remove_all(root);
    fs::create_directories(folder);
    const fs::path archive = folder / MVNWContext::ARCHIVE;
    std::ofstream(archive, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        MVNWContext::unzipMVNW(archive);
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            FUZZ_CHECK(!entry.is_symlink(), "a link was written: " + entry.path().string());
            const auto perms = fs::symlink_status(entry.path()).permissions();
            if (entry.path() != archive) {
                FUZZ_CHECK((perms & (fs::perms::group_all | fs::perms::others_all)) == fs::perms::none,
                           "not owner-only: " + entry.path().string());
            }
        }
    } catch (const std::runtime_error&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    for (const auto& entry : fs::directory_iterator(root)) {
        FUZZ_CHECK(entry.path() == folder, "written beside the folder: " + entry.path().string());
    }
    fs::remove_all(root);
    return 0;
}
