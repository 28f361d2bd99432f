#pragma once

// The stream APIs of one catalog on the fake platform, as the stream commands reach them: lookup, configuration (one
// stream layer "events" and one versioned layer "roads"), stream v2 subscribe / consume / unsubscribe, blob v1 for
// messages that refer to their payload, the stream publication (ingest v1 partition lists) and the ingestion API
// of stream ingest. A test sets the messages the consume calls hand out.

#include <google/protobuf/descriptor.pb.h>

#include <boost/json.hpp>
#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../LayerFakeCatalog.h"
#include "platform/data/client/service/stream/StreamMessage.h"
#include "support/FakePlatform.h"
#include "support/ZipFixture.h"

namespace qev::test::stream {

using layer::kCatalog;
inline const std::string kCatalogPath = "/config/v1/catalogs/" + kCatalog;
inline const std::vector<std::pair<std::string, std::string>> kStreamApis{
    {"config", "v1"}, {"stream", "v2"}, {"blob", "v1"}, {"publish", "v2"}, {"ingest", "v1"}, {"metadata", "v1"}};

// One message of a consume answer: inline bytes, a data handle, and a partition name (none: a notification).
struct FakeMessage {
    std::optional<std::string> partition;
    std::optional<std::string> data;
    std::optional<std::string> dataHandle;
};

inline std::string base64(const std::string& in) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= static_cast<unsigned char>(in[i + 2]);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < in.size() ? table[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? table[v & 63] : '=';
    }
    return out;
}

inline std::string unbase64(const std::string& in) {
    const auto bytes = ostrel::platform::data::client::service::stream::decodeBase64(in);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A schema bundle file whose main message is t.Msg { string name = 1; }.
inline void writeSchemaBundle(const std::filesystem::path& file) {
    google::protobuf::FileDescriptorSet set;
    google::protobuf::FileDescriptorProto* proto = set.add_file();
    proto->set_name("t/msg.proto");
    proto->set_package("t");
    proto->set_syntax("proto3");
    google::protobuf::DescriptorProto* message = proto->add_message_type();
    message->set_name("Msg");
    google::protobuf::FieldDescriptorProto* field = message->add_field();
    field->set_name("name");
    field->set_json_name("name");
    field->set_number(1);
    field->set_type(google::protobuf::FieldDescriptorProto::TYPE_STRING);
    field->set_label(google::protobuf::FieldDescriptorProto::LABEL_OPTIONAL);
    support::writeZip(file, {{"META-INF/layer.manifest.json", R"({"main":{"message":"t.Msg"}})", std::nullopt},
                             {"META-INF/layer.fds", set.SerializeAsString(), std::nullopt}});
}

class StreamFakeLayer {
public:
    explicit StreamFakeLayer(support::FakePlatform& fake) : fake_(fake) {
        // A lookup of one API ("/apis/<api>/<version>") lists that API alone, any other lookup all of them.
        fake.onPrefix("GET", "/lookup/v1/", [&fake](const support::RecordedRequest& request) {
            for (const auto& api : kStreamApis) {
                const std::string tail = "/apis/" + api.first + "/" + api.second;
                if (request.path.size() > tail.size() &&
                    request.path.compare(request.path.size() - tail.size(), tail.size(), tail) == 0)
                    return support::Reply::json(fake.apiListing({api}));
            }
            return support::Reply::json(fake.apiListing(kStreamApis));
        });
        fake.on("HEAD", kCatalogPath, support::Reply::json(""));
        fake.on("GET", kCatalogPath,
                support::Reply::json(layer::catalogDoc(3, layer::layerDoc("events", "stream", R"(,"ttl":600000)") +
                                                              "," + layer::layerDoc("roads", "versioned"))));
        const std::string node = fake.url() + "/node/";
        fake.on("POST", "/stream/v2/layers/events/subscribe", [node](const support::RecordedRequest&) {
            return support::Reply::json(R"({"nodeBaseURL":")" + node + R"(","subscriptionId":"s1"})");
        });
        fake.on("GET", "/node/layers/events/partitions", [this](const support::RecordedRequest&) {
            std::lock_guard lock(mutex_);
            std::string body = R"({"messages":[)";
            for (std::size_t i = 0; i < messages_.size(); ++i) {
                const FakeMessage& m = messages_[i];
                boost::json::object metaData;
                if (m.partition) metaData["partition"] = *m.partition;
                if (m.data) metaData["data"] = base64(*m.data);
                if (m.dataHandle) metaData["dataHandle"] = *m.dataHandle;
                body += (i ? "," : "") + std::string(R"({"metaData":)") + boost::json::serialize(metaData) +
                        R"(,"offset":{"partition":0,"offset":)" + std::to_string(offset_++) + "}}";
            }
            messages_.clear();
            return support::Reply::json(body + "]}");
        });
        fake.on("DELETE", "/node/layers/events/subscribe", support::Reply::json(""));
        fake.on("PUT", "/node/layers/events/offsets", support::Reply::json("{}"));
        fake.onPrefix("GET", "/blob/v1/layers/events/data/", [this](const support::RecordedRequest& request) {
            const std::string handle = request.path.substr(std::string("/blob/v1/layers/events/data/").size());
            std::lock_guard lock(mutex_);
            const auto found = blobs_.find(handle);
            if (found == blobs_.end()) return support::Reply{404, R"({"title":"Not Found"})"};
            return support::Reply{200, found->second, "application/octet-stream"};
        });
        // Uploads of payloads published by data handle, kept as blobs.
        fake.onPrefix("PUT", "/blob/v1/layers/events/data/", [this](const support::RecordedRequest& request) {
            std::lock_guard lock(mutex_);
            blobs_[request.path.substr(std::string("/blob/v1/layers/events/data/").size())] = request.body;
            return support::Reply::json("", 200);
        });
        fake.on("POST", "/ingest/v1/layers/events/partitions", support::Reply::json("{}"));
        fake.on("POST", "/ingest/v1/layers/events", support::Reply::json(R"({"parentId":"p","generatedIds":["g"]})"));
    }

    // Its handlers read its members: the platform stops serving, and waits for a request still under way (one that
    // a command left behind as it ended), before they go.
    ~StreamFakeLayer() { fake_.stop(); }
    StreamFakeLayer(const StreamFakeLayer&) = delete;
    StreamFakeLayer& operator=(const StreamFakeLayer&) = delete;

    // The messages the next consume call hands out (later calls hand out none).
    void messages(std::vector<FakeMessage> messages) {
        std::lock_guard lock(mutex_);
        messages_ = std::move(messages);
    }
    void blob(const std::string& handle, std::string payload) {
        std::lock_guard lock(mutex_);
        blobs_[handle] = std::move(payload);
    }

    // The partitions of the stream publications, in order: {partition name, inline payload}.
    std::vector<std::pair<std::string, std::string>> published() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& request : fake_.requestsTo("POST", "/ingest/v1/layers/events/partitions")) {
            const boost::json::value body = boost::json::parse(request.body);
            for (const auto& p : body.at("partitions").as_array()) {
                const auto& object = p.as_object();
                const auto* data = object.if_contains("data");
                out.emplace_back(std::string(object.at("partition").as_string()),
                                 data && data->is_string() ? unbase64(std::string(data->as_string())) : "");
            }
        }
        return out;
    }
    // The data handles of the partitions published by handle, by partition name.
    std::map<std::string, std::string> publishedHandles() const {
        std::map<std::string, std::string> out;
        for (const auto& request : fake_.requestsTo("POST", "/ingest/v1/layers/events/partitions")) {
            const boost::json::value body = boost::json::parse(request.body);
            for (const auto& p : body.at("partitions").as_array()) {
                const auto* handle = p.as_object().if_contains("dataHandle");
                if (handle && handle->is_string())
                    out[std::string(p.at("partition").as_string())] = std::string(handle->as_string());
            }
        }
        return out;
    }
    std::optional<std::string> blobOf(const std::string& handle) const {
        std::lock_guard lock(mutex_);
        const auto found = blobs_.find(handle);
        if (found == blobs_.end()) return std::nullopt;
        return found->second;
    }
    support::FakePlatform& platform() { return fake_; }

private:
    support::FakePlatform& fake_;
    mutable std::mutex mutex_;
    std::vector<FakeMessage> messages_;
    std::map<std::string, std::string> blobs_;
    std::size_t offset_ = 1;
};

}  // namespace qev::test::stream
