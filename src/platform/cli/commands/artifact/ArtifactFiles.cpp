#include "platform/cli/commands/artifact/ArtifactFiles.h"

#include <exception>
#include <stdexcept>

#include "base/fs/Utf8Path.h"
#include "platform/cli/apiclient/CliServiceException.h"

namespace ostrel::platform::cli::commands::artifact {

namespace fs = std::filesystem;

fs::path outputFolder(const std::optional<std::string>& given) {
    return fs::absolute(given ? base::fs::pathFromUtf8(*given) : fs::path(".")).lexically_normal();
}

void downloadTo(const fs::path& target, const std::function<void(const fs::path&)>& download) {
    const std::string failure = "Can't write to the file " + base::fs::utf8FromPath(target);
    try {
        fs::create_directories(target.parent_path());
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error(failure));
    }
    try {
        download(target);
    } catch (const apiclient::CliServiceException&) {
        throw;
    } catch (const apiclient::RestDecodeException&) {
        std::throw_with_nested(std::runtime_error(failure));
    } catch (const fs::filesystem_error&) {
        std::throw_with_nested(std::runtime_error(failure));
    } catch (const std::ios_base::failure&) {
        std::throw_with_nested(std::runtime_error(failure));
    }
}

}  // namespace ostrel::platform::cli::commands::artifact
