/*
 * Streams one stored object, or a byte range of it, to the run's output stream. The command
 * resolves catalog, layer and settings through prepareObjectCommand, then asks the read engine for
 * the object's metadata and chains the data request on it, because the content encoding decides
 * whether to decompress. The resulting source is drained chunk by chunk, and errors of that stage
 * come out nested in one message.
 */
#include "platform/cli/commands/catalog/layer/object/GetObject.h"

#include <exception>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/layer/object/ObjectCommandGroup.h"
#include "platform/cli/converters/ByteRangeConverter.h"
#include "platform/cli/validators/ByteRangeValidator.h"
#include "platform/data/client/engine/DataEngine.h"

namespace ostrel::platform::cli::commands::catalog::layer::object {

namespace engine = data::client::engine;
namespace model = data::client::model;

void GetObject::declareOptions(CommandOptions& options) {
    declareObjectKey(options, "The key of the object to get");
    options.option("--range", range_, std::make_shared<ByteRangeConverter>())
        .description("Downloads the specified bytes range of an object (for example, bytes=0-, bytes=10-200)")
        .validateWith<ByteRangeValidator>();
}

base::runtime::Future<engine::ByteSource> GetObject::getDataSource(engine::ReadEngineFacade& readEngine,
                                                                   const std::string& layerId) const {
    auto metadata = readEngine.getObjectMetadata(layerId, key_);
    // The lambda may run after this method has returned, so it holds its own copies of the engine
    // facade, layer id, key and range instead of references to them.
    return metadata.flatMap(
        [readEngine, layerId, key = key_, range = range_](const model::ObjectMetadata& found) mutable {
            const bool decompress = found.contentEncoding == model::ContentEncoding::gzip;
            return readEngine.getObjectDataAsSource2(layerId, key, decompress, range);
        });
}

std::string GetObject::executeVerbose(ExecutionContext& context) {
    const ObjectCommandTarget target = prepareObjectCommand(context, catLayer_);
    engine::ReadEngineFacade readEngine =
        engine::DataEngine::get(*target.runtime).readEngine(target.catalog, target.settings);
    // Set-up failures (the engine's refusal of the layer type) leave unchanged; the transfer's are wrapped.
    const auto data = getDataSource(readEngine, target.layerId);
    std::ostream& out = context.output().stream();
    try {
        // Pulled here, chunk by chunk, so the object is never held whole.
        const engine::ByteSource source = data.get();
        while (auto chunk = source->next()) {
            out.write(reinterpret_cast<const char*>(chunk->data()), static_cast<std::streamsize>(chunk->size()));
            // Checked after each chunk so that a failed write ends the transfer at once; the catch
            // below nests this message under the download error.
            if (!out) throw std::runtime_error("Failed to write to the standard output");
        }
        out.flush();
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Failed to download an object"));
    }
    // The object has already gone to the stream, so no text is left to return.
    return "";
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
