/*
 * Changes one layer of an existing catalog by reading it, editing it and writing it back. The
 * execution step reads the catalog configuration, picks the layer by its id, maps its type name to
 * an updater, checks the given options against the type, and only then builds and sends the edited
 * layer. Options reach the edits through the members that declareOptions binds, where an empty
 * optional or collection means "not given" and produces no edit. The check has to come before the
 * edits, because each type's branch ignores the options it has no use for.
 */
#include "platform/cli/commands/catalog/layer/Update.h"

#include <exception>
#include <stdexcept>

#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/commands/catalog/layer/CatalogLayerParameter.h"
#include "platform/cli/commands/catalog/layer/LayerOptions.h"
#include "platform/cli/commands/catalog/layer/LayerProperties.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/LayerUpdateOptionalFieldValidator.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "platform/cli/validators/TtlValidator.h"
#include "platform/data/client/facade/AdminApi.h"

namespace ostrel::platform::cli::commands::catalog::layer {

namespace model = data::client::model;
using model::LayerTypeName;

namespace {

// Shared by the configuration read and the layer write, so both failures are reported with the
// same text.
const char* const kFailure = "Failed to update the catalog";

}  // namespace

ClientConfigurationMode Update::getClientConfigurationMode() const {
    return local_ ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
}

void Update::declareOptions(CommandOptions& options) {
    // Fills catLayer_ with the catalog ZRI first and the layer ID second; executeVerbose reads
    // them by these positions.
    declareCatalogAndLayer(options, catLayer_).validateWith<RequiredFieldValidator>();
    options.option("--name", name_).description("Name of the layer").validateWith<RequiredFieldValidator>();
    options.option("--summary", summary_).description("Summary of the layer").validateWith<RequiredFieldValidator>();
    options.option("--description", description_).description("Description of the layer");
    // An empty set counts as not given, so this option can set tags but cannot clear them. The
    // same holds for the billing tags, coverage and searchable properties.
    options.option("--tags", tags_)
        .variableArity()
        .noSplit()
        .description("Keywords describing the layer separated by space");
    declareSearchablePropertiesOption(options, searchableProperties_);
    options.option("--schema", layerSchema_).description("The ZRI of the data schema for this layer");
    declareCoverageOption(options, adminAreas_);
    options.option("--billing-tags", billingTags_)
        .variableArity()
        .noSplit()
        .description("Billing tags separated by space");
    // Kept as text because its form depends on the layer type: a number of milliseconds such as
    // 600000 for Stream, a named period such as 7.days for Index. The type is unknown while
    // options are parsed, so validateOptionalLayerProperties checks the value against it later.
    options.option("--ttl", ttl_)
        .description(
            "Expiry time in milliseconds for the layer\n  Min/max/default value for Stream layer: 10 min(600000 ms)/3 "
            "days(259200000 ms)/1 hour (3600000 ms)\n  Min/max/default value for Index layer:  "
            "7.days/unlimited/7.days\n"
            "  Min/max/default value for Object Store layer: 1.days/unlimited/unlimited\n  Possible values for Index "
            "layer: <7.days|1.month|2.months|3.months|4.months|6.months|1.year|1.5.years|2.years|unlimited>\n  "
            "Possible values for Object Store layer: "
            "<1.days|3.days|7.days|15.days|1.month|2.months|3.months|4.months|6.months|1.year|1.5.years|2.year|3."
            "years|5.years|unlimited>")
        .validateWith<TtlValidator>();
    declareDigestOption(options, digest_);
    declareThroughputOptions(options, dataIn_, dataOut_);
    declareContentOptions(options, contentType_, contentEncoding_);
}

std::string Update::executeVerbose(ExecutionContext& context) {
    const zri::ZRI catalog = zri::ZRI::fromString(catLayer_.at(0));
    const std::string& layerId = catLayer_.at(1);
    auto admin = DataClientSettingsHelper::adminApi(context);
    DataCommandUtil::checkIfCatalogExists(*admin, catalog, context.console().format());

    std::optional<model::CatalogConfiguration> configuration;
    try {
        configuration = admin->getConfiguration(catalog).get();
    } catch (...) {
        // The code below dereferences the optional without a test, so this call must leave by an
        // exception and not return.
        DataCommandUtil::checkPermissions(kFailure, std::current_exception(), catalog);
    }
    // Points into configuration->layers, so the configuration must stay alive and unchanged until
    // the updatable copy is made from it.
    const model::Layer* layer = nullptr;
    for (const auto& candidate : configuration->layers) {
        if (candidate.id == layerId) {
            layer = &candidate;
            break;
        }
    }
    if (!layer) throw std::runtime_error("Specified layer not found");

    const LayerTypeName type = layer->layerType.layerType();
    // The two enumerations are linked by text, not by value. A type name without an updater gives
    // UNDEFINED, for which updateLayer returns the layer unedited.
    const LayerUpdater updater = getLayer(std::string(base::text::enumName(type)));
    // Without this step an option that does not fit, such as --data-in on an Index layer, would be
    // dropped without a message.
    validateOptionalLayerProperties(type);
    const model::UpdatableLayer edited = updateLayer(updater, model::asUpdatableLayer(*layer));
    try {
        // Waiting for the result inside the try lets a failed write reach the handler, and the
        // success text is returned only after the write has finished.
        admin->updateLayer(catalog, layerId, edited).get();
    } catch (...) {
        DataCommandUtil::checkPermissions(kFailure, std::current_exception(), catalog);
    }
    return "Layer " + layerId + " has been updated";
}

void Update::validateOptionalLayerProperties(LayerTypeName type) const {
    using P = LayerProperties;
    // Applicability is tested before the value, so a layer type without a TTL is reported as such
    // and not as having a bad value.
    if (ttl_) {
        LayerUpdateOptionalFieldValidator::fieldApplicable(type, P::TTL);
        TtlValidator::validateTtl(*ttl_, type);
    }
    // Pairs "was the option given" with the property it sets. Name, summary, description, tags,
    // billing tags, coverage and schema are absent because every typed branch of updateLayer
    // applies them.
    const std::pair<bool, P> checks[] = {
        {dataIn_.has_value(), P::DATA_IN},
        {dataOut_.has_value(), P::DATA_OUT},
        {digest_.has_value(), P::DIGEST},
        {contentType_.has_value(), P::CONTENT_TYPE},
        {contentEncoding_.has_value(), P::CONTENT_ENCODING},
        {!searchableProperties_.empty(), P::SEARCHABLE_PROPERTIES},
    };
    checkApplicable<LayerUpdateOptionalFieldValidator>(type, checks);
}

std::string Update::layerType(LayerUpdater updater) {
    return std::string(base::text::enumText(updater));
}

Update::LayerUpdater Update::getLayer(const std::string& typeName) {
    return base::text::findEnum<LayerUpdater>(typeName).value_or(LayerUpdater::UNDEFINED);
}

namespace {

// The edits that every editor has, each applied only for an option that was given.
template <class Editor>
struct Edits {
    // Each update call's result is assigned back here, so that the edits accumulate.
    Editor editor;
    // This and the following fields refer to members of the Update object, so an Edits must not
    // outlive it; updateLayer uses it only as a local.
    const std::set<std::string>& billingTags;
    const std::optional<std::string>& name;
    const std::optional<std::string>& summary;
    const std::optional<std::string>& description;
    const std::set<std::string>& tags;
    const std::set<std::string>& adminAreas;
    const std::optional<std::string>& schema;

    void billing() {
        if (!billingTags.empty()) editor = editor.updateBillingTags(billingTags);
    }
    void texts() {
        if (name) editor = editor.updateName(*name);
        if (summary) editor = editor.updateSummary(*summary);
        if (description) editor = editor.updateDescription(*description);
    }
    void keywords() {
        if (!tags.empty()) editor = editor.updateTags(tags);
    }
    void coverage() {
        if (!adminAreas.empty()) editor = editor.updateCoverage(model::Coverage{adminAreas});
    }
    void layerSchema() {
        // The text becomes a ZRI only at this point, after the layer has been read, not while the
        // options are parsed.
        if (schema) editor = editor.updateSchema(model::LayerSchema{zri::ZRI::fromString(*schema)});
    }
    // The billing tags, texts and tags.
    void described() {
        billing();
        texts();
        keywords();
    }
    // The coverage last: the edited layer.
    Editor done() {
        coverage();
        return editor;
    }
};

}  // namespace

model::UpdatableLayer Update::updateLayer(LayerUpdater updater, const model::UpdatableLayer& layer) const {
    // Generic so that one helper serves the editor of each layer type. The initialisers follow the
    // field order of Edits: swapping name_ and summary_ would still compile, as both have the same
    // type, but would exchange the two texts.
    const auto edits = [this](auto editor) {
        return Edits<decltype(editor)>{editor,       billingTags_, name_,       summary_,
                                       description_, tags_,        adminAreas_, layerSchema_};
    };
    switch (updater) {
        case LayerUpdater::INDEX: {
            auto e = edits(layer.asIndex());
            // Index and Object Store name their periods in separate enumerations because the
            // choices differ: 1.days, for instance, is offered for Object Store only.
            if (ttl_) e.editor = e.editor.updateTtl(model::valueOfIgnoreCase<model::Ttl>(*ttl_));
            if (digest_) e.editor = e.editor.updateDigest(*digest_);
            e.layerSchema();
            e.described();
            return e.done();
        }
        case LayerUpdater::STREAM: {
            auto e = edits(layer.asStream());
            if (dataIn_) e.editor = e.editor.updateDataInThroughputKbps(static_cast<double>(*dataIn_));
            if (dataOut_) e.editor = e.editor.updateDataOutThroughputKbps(static_cast<double>(*dataOut_));
            // std::stoll stops at the first character that is not part of the number, so 7.days
            // would become 7 milliseconds. A direct caller therefore has to run
            // validateOptionalLayerProperties first.
            if (ttl_) e.editor = e.editor.updateTtl(std::stoll(*ttl_));
            e.layerSchema();
            if (contentType_) e.editor = e.editor.updateContentType(*contentType_);
            // Letter case does not matter, so GZIP passes as well; any other text, the empty one
            // included, is refused.
            if (contentEncoding_) {
                // No encoding stands for the empty text, and an encoding once set cannot be taken away.
                if (base::text::toLower(*contentEncoding_) != "gzip") {
                    // Thrown before anything is sent: the edits made so far exist only in the
                    // local editor, and the stored layer keeps its values.
                    throw ParameterException(
                        "--content-encoding cannot remove the content encoding of a layer: give gzip or leave it out");
                }
                e.editor = e.editor.updateContentEncoding(model::ContentEncoding::gzip);
            }
            e.described();
            return e.done();
        }
        case LayerUpdater::VERSIONED: {
            auto e = edits(layer.asVersion());
            e.layerSchema();
            if (digest_) e.editor = e.editor.updateDigest(*digest_);
            e.described();
            return e.done();
        }
        case LayerUpdater::INTERACTIVEMAP: {
            auto e = edits(layer.asInteractiveMap());
            if (!searchableProperties_.empty()) e.editor = e.editor.updateSearchableProperties(searchableProperties_);
            e.described();
            e.layerSchema();
            return e.done();
        }
        case LayerUpdater::OBJECTSTORE: {
            auto e = edits(layer.asObjectStore());
            if (ttl_) e.editor = e.editor.updateTtl(model::valueOfIgnoreCase<model::ObjectStoreLayerTtl>(*ttl_));
            e.described();
            e.layerSchema();
            return e.done();
        }
        case LayerUpdater::VOLATILE: {
            auto e = edits(layer.asVolatile());
            e.described();
            e.layerSchema();
            return e.done();
        }
        // Listed instead of using a default label, so compilers can warn when a new enumerator has
        // no branch.
        case LayerUpdater::UNDEFINED:
            break;
    }
    return layer;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer
