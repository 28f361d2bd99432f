// The readers of the pipeline configuration and job files. The input is cut at NUL bytes into the file and up to
// two files it may include ("a.conf", "sub/b.conf", written to a temporary folder); the file is read by both
// loaders. The only failures are the loaders' own: ConfigLoaderException (the reader's failure nested in it) and
// the missing-file failures, which cannot happen here.
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "platform/cli/config/PipelineConfigUtil.h"
#include "platform/pipeline/ConfigLoader.h"

namespace {

using ostrel::platform::cli::config::PipelineConfigUtil;
using ostrel::platform::pipeline::ConfigLoaderException;

const std::filesystem::path& folder() {
    static const std::filesystem::path path = qev::fuzz::scratchFolder("qev-fuzz-pipeline-config", {"sub"});
    return path;
}

void write(const std::filesystem::path& file, std::string_view text) {
    qev::fuzz::writeFile(file, text);
}

template <class Load>
void attempt(Load load) {
    try {
        load();
    } catch (const ConfigLoaderException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const auto file = folder() / "pipeline.conf";
    write(file, input.until('\0'));
    write(folder() / "a.conf", input.until('\0'));
    write(folder() / "sub" / "b.conf", input.rest());
    attempt([&] {
        const auto config = PipelineConfigUtil::getPipelineConfig(file.string());
        for (const auto& [id, catalog] : config.getInputCatalogs()) {
            FUZZ_CHECK(!catalog.toString().empty(), "an input catalog without a resource name");
        }
    });
    attempt([&] {
        const auto job = PipelineConfigUtil::readJobConfig(file);
        for (const auto& [id, type] : job.getInputCatalogs()) (void)ostrel::platform::pipeline::version(type);
    });
    return 0;
}
