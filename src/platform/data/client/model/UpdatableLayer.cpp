/*
 * Turns a layer into the editor that matches its type. A visitor picks the editor by the held
 * layer type, fills the common fields from the layer, and then adds the type's own fields, some
 * from the layer and some from the type object.
 */
#include "platform/data/client/model/UpdatableLayer.h"

#include "platform/data/client/model/WritableCatalogConfiguration.h"

namespace ostrel::platform::data::client::model {

namespace {

// The common fields, which every editor takes from the layer the same way.
template <class Editor>
Editor withCommonFields(const Layer& layer) {
    Editor editor;
    editor.name = layer.name;
    editor.summary = layer.summary;
    editor.description = layer.description;
    editor.tags = layer.tags;
    editor.billingTags = layer.billingTags;
    editor.coverage = layer.coverage;
    editor.schema = layer.schema;
    return editor;
}

// A throughput below 0 (or NaN) is the placeholder of one never given.
std::optional<double> givenThroughput(double kbps) {
    // Comparing NaN with 0 gives false, so it ends up absent as well. 0 is kept as a given value,
    // while -1 becomes absent.
    return kbps >= 0 ? std::optional<double>(kbps) : std::nullopt;
}

struct ToEditor {
    const Layer& layer;

    UpdatableLayer operator()(const IndexLayerType& type) const {
        auto editor = withCommonFields<UpdatableIndexLayer>(layer);
        editor.ttl = type.ttl;
        // If the layer has a digest, updateDigest on the resulting editor is refused; otherwise it
        // can still be set once.
        editor.digest = layer.digest;
        return editor;
    }
    UpdatableLayer operator()(const VersionedLayerType& type) const {
        return durableEditor<UpdatableVersionLayer>(type);
    }
    UpdatableLayer operator()(const StreamLayerType& type) const {
        auto editor = withCommonFields<UpdatableStreamLayer>(layer);
        // Without stream properties both throughputs stay absent, the same as with negative ones.
        if (type.streamProperties) {
            editor.dataInThroughputKbps = givenThroughput(type.streamProperties->dataInThroughputKbps);
            editor.dataOutThroughputKbps = givenThroughput(type.streamProperties->dataOutThroughputKbps);
        }
        editor.ttl = type.ttl;
        if (!layer.contentType.empty() && layer.contentType != WritableLayer::unsupportedContentType) {
            editor.contentType = layer.contentType;
        }
        editor.contentEncoding = layer.contentEncoding;
        return editor;
    }
    UpdatableLayer operator()(const InteractiveMapLayerType& type) const {
        auto editor = withCommonFields<UpdatableInteractiveMapLayer>(layer);
        if (type.interactiveMapProperties) {
            editor.searchableProperties = type.interactiveMapProperties->searchableProperties;
            editor.versionsToKeep = type.interactiveMapProperties->versionsToKeep;
        }
        return editor;
    }
    UpdatableLayer operator()(const ObjectStoreLayerType& type) const {
        auto editor = withCommonFields<UpdatableObjectStoreLayer>(layer);
        editor.ttl = type.ttl;
        return editor;
    }
    UpdatableLayer operator()(const VolatileLayerType& type) const {
        return durableEditor<UpdatableVolatileLayer>(type);
    }

    // The versioned and the volatile editors: the digest, secure handles and subset restrictions besides.
    template <class Editor, class Type>
    Editor durableEditor(const Type& type) const {
        // Type is deduced from the argument, but Editor has to be named by the caller, since it
        // appears only in the return type.
        auto editor = withCommonFields<Editor>(layer);
        editor.digest = layer.digest;
        editor.secureHandles = type.secureHandles;
        editor.subsetRestrictions = type.subsetRestrictions;
        return editor;
    }
};

}  // namespace

UpdatableLayer asUpdatableLayer(const Layer& layer) {
    // The visitor refers to the layer only during this call. A layer type added to the variant
    // needs an overload in ToEditor that accepts it, or this doesn't compile.
    return std::visit(ToEditor{layer}, layer.layerType.value());
}

}  // namespace ostrel::platform::data::client::model
