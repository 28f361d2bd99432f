#pragma once

#include <boost/json.hpp>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/fs/Utf8Path.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

// Where the artifact and schema downloads go.
namespace ostrel::platform::cli::commands::artifact {

// The folder given, else the current folder, absolute and normalised.
std::filesystem::path outputFolder(const std::optional<std::string>& given);

// Creates the target's folder with its missing ancestors and runs `download` into the target. A failure of the
// folder or the file is "Can't write to the file <target>" with the failure as its cause; a failure of the service
// passes unchanged.
void downloadTo(const std::filesystem::path& target, const std::function<void(const std::filesystem::path&)>& download);

// A command that downloads one file into the folder of --output (outputPath_): its result is {"absolutePath": ...},
// its text Done and the path, its quiet output the path.
template <class Base, base::text::FixedText Done>
class FileDownload : public Base {
public:
    using Base::Base;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper&) override {
        return std::string(Done.view()) + ConsoleFormatHelper::optString(result, "absolutePath");
    }
    std::string formatJsonAsQuiet(const boost::json::object& result) override {
        return ConsoleFormatHelper::optString(result, "absolutePath");
    }

protected:
    // Downloads into the target as downloadTo does; the result.
    static boost::json::object downloaded(const std::filesystem::path& target,
                                          const std::function<void(const std::filesystem::path&)>& download) {
        downloadTo(target, download);
        return {{"absolutePath", base::fs::utf8FromPath(std::filesystem::absolute(target))}};
    }

    std::optional<std::string> outputPath_;
};

}  // namespace ostrel::platform::cli::commands::artifact
