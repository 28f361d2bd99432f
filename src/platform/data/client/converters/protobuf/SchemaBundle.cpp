/*
 * Turns the bytes of a schema bundle into protobuf descriptors and messages at run time. The
 * static functions unpack the archive, read the main message's name from the manifest and parse
 * the descriptor set, and the holder starts with just these two values. The first call that needs
 * a descriptor builds the files into one pool, under a lock, and keeps the result for the holder's
 * life. Descriptors and messages handed out refer to that result, so the holder must outlive them.
 */
#include "platform/data/client/converters/protobuf/SchemaBundle.h"

#include <boost/json.hpp>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

#include "base/fs/Utf8Path.h"
#include "platform/data/client/converters/protobuf/ProtobufLogging.h"
#include "platform/data/client/converters/protobuf/schema/ZipExtractor.h"

namespace ostrel::platform::data::client::converters::protobuf {

namespace pb = google::protobuf;

namespace {

std::invalid_argument requirement(const std::string& text) {
    return std::invalid_argument("requirement failed: " + text);
}

// Every value under `key` in `value`, at any depth, in document order.
void collect(const boost::json::value& value, std::string_view key, std::vector<const boost::json::value*>& out) {
    if (const auto* object = value.if_object()) {
        for (const auto& member : *object) {
            // A match is recorded and then searched as well, so a key nested under the same key
            // counts again: {"main": {"main": 1}} gives two hits for "main".
            if (member.key() == key) out.push_back(&member.value());
            collect(member.value(), key, out);
        }
    } else if (const auto* array = value.if_array()) {
        for (const auto& element : *array) collect(element, key, out);
    }
}

const boost::json::value& onlyOne(const boost::json::value& value, std::string_view key) {
    std::vector<const boost::json::value*> found;
    collect(value, key, found);
    if (found.size() != 1) {
        throw std::invalid_argument("The manifest must hold the key \"" + std::string(key) + "\" exactly once, not " +
                                    std::to_string(found.size()) + " times");
    }
    return *found.front();
}

class CollectedErrors final : public pb::DescriptorPool::ErrorCollector {
public:
    void AddError(const std::string& filename, const std::string& element_name, const pb::Message*, ErrorLocation,
                  const std::string& message) override {
        if (!text.empty()) text += "; ";
        text += filename + (element_name.empty() ? "" : ": " + element_name) + ": " + message;
    }
    std::string text;
};

}  // namespace

PartitionDescriptorHolderPtr PartitionDescriptorHolder::apply(std::span<const std::byte> bundle,
                                                              const std::optional<zri::ZRI>& catalog,
                                                              const std::optional<std::string>& layer) {
    auto files = schema::ZipExtractor::extractFiles(bundle, {kManifestEntry, kDescriptorSetEntry});
    const std::string catalogLayerMsg = catalog && layer ? " for " + catalog->toString() + ":" + *layer : std::string();
    try {
        const auto manifest = files.find(kManifestEntry);
        if (manifest == files.end()) throw requirement("Could not find layer.manifest.json");
        std::string messageClassName = findMainMessage(
            std::string_view(reinterpret_cast<const char*>(manifest->second.data()), manifest->second.size()));
        const auto fds = files.find(kDescriptorSetEntry);
        if (fds == files.end()) throw requirement("Unable to find layer.fds");
        return std::make_shared<PartitionDescriptorHolderImpl>(findDescriptors(fds->second),
                                                               std::move(messageClassName));
    } catch (const std::exception& e) {
        throw std::invalid_argument(e.what() + catalogLayerMsg);
    }
}

PartitionDescriptorHolderPtr PartitionDescriptorHolder::apply(const std::filesystem::path& schemaZip) {
    std::ifstream in(schemaZip, std::ios::binary);
    std::vector<char> content;
    if (in) content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        throw std::invalid_argument("Cannot read the schema bundle file " + base::fs::utf8FromPath(schemaZip));
    return apply(std::as_bytes(std::span(content)));
}

std::string PartitionDescriptorHolder::findMainMessage(std::string_view manifest) {
    boost::system::error_code ec;
    const boost::json::value document = boost::json::parse(manifest, ec);
    if (ec) throw std::invalid_argument("The manifest is not valid JSON: " + ec.message());
    // The search for "message" starts inside "main", so a "message" elsewhere does not count:
    // {"message": 1, "main": {"x": {"message": "a.b.Order"}}} gives "a.b.Order".
    const auto& message = onlyOne(onlyOne(document, "main"), "message");
    if (!message.is_string()) throw std::invalid_argument("The manifest's \"message\" is not a string");
    std::string name(message.get_string());
    if (name.empty()) throw requirement("Could not find main message in " + std::string(manifest));
    return name;
}

pb::FileDescriptorSet PartitionDescriptorHolder::findDescriptors(std::span<const std::byte> bytes) {
    startProtobuf();
    pb::FileDescriptorSet set;
    // ParseFromArray takes an int, so the size is checked before the cast could change it. Empty
    // input passes as a set without files; the failure then comes later, when built() finds no
    // file with the main message.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
        !set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        throw std::invalid_argument("The descriptor set is not a FileDescriptorSet in protobuf wire form");
    }
    return set;
}

// The pool and all that points into it. Members are destroyed in reverse order, so the factory
// goes before the pool it uses; keep `pool` declared first. The factory is mutable because
// GetPrototype is not const, while built() hands out a const reference.
struct PartitionDescriptorHolderImpl::Built {
    pb::DescriptorPool pool;
    mutable pb::DynamicMessageFactory factory{&pool};
    const pb::Descriptor* main = nullptr;
    std::vector<const pb::Descriptor*> descriptors;
};

namespace {

// Builds the files of a set into one pool, each once, its imports first; the import graph is walked with an explicit
// stack, so cycles and chains deeper than the limit are refused instead of recursing.
class FileBuilder {
public:
    FileBuilder(const pb::FileDescriptorSet& set, pb::DescriptorPool& pool) : set_(set), pool_(pool) {
        state_.assign(static_cast<std::size_t>(set.file_size()), State::New);
        for (int i = 0; i < set.file_size(); ++i) byName_[set.file(i).name()].push_back(i);
    }

    // Walks depth first from the file at index `root`. A file stays on the stack until its imports
    // are built, since the pool links a file to imports it already holds. With a importing b and b
    // importing c, the build order is c, b, a. A throw leaves files marked Open, so the builder
    // must be discarded after one.
    const pb::FileDescriptor* build(int root) {
        std::vector<Frame> stack;
        if (state_[root] != State::Built) {
            stack.push_back({root, 0});
            state_[root] = State::Open;
        }
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const auto& proto = set_.file(frame.file);
            if (frame.nextImport < proto.dependency_size()) {
                // nextImport moves on before the import is handled, so the frame resumes at the
                // following import once it is on top again.
                const std::string& name = proto.dependency(frame.nextImport++);
                const int imported = resolve(name);
                if (state_[imported] == State::Built) continue;
                if (state_[imported] == State::Open) throw std::invalid_argument(cycleText(stack, imported));
                // The root is on the stack too: with a limit of 100, a further import is refused
                // once 100 files are open. Files already built take no room.
                if (stack.size() >= PartitionDescriptorHolder::kMaxImportDepth) {
                    throw std::invalid_argument("The imports below " + set_.file(root).name() +
                                                " are nested deeper than " +
                                                std::to_string(PartitionDescriptorHolder::kMaxImportDepth) + " files");
                }
                // push_back may move the frames and leave `frame` dangling, so the loop starts
                // over at once and takes a new reference.
                stack.push_back({imported, 0});
                state_[imported] = State::Open;
                continue;
            }
            CollectedErrors errors;
            if (pool_.BuildFileCollectingErrors(proto, &errors) == nullptr) {
                throw std::invalid_argument("Invalid descriptor of " + proto.name() + ": " + errors.text);
            }
            state_[frame.file] = State::Built;
            stack.pop_back();
        }
        return pool_.FindFileByName(set_.file(root).name());
    }

private:
    enum class State { New, Open, Built };
    struct Frame {
        int file;
        int nextImport;
    };

    // An import gives a file name and nothing more, so a name held by two files of the set cannot
    // be resolved and is refused, like a name held by none.
    int resolve(const std::string& name) const {
        const auto found = byName_.find(name);
        if (found == byName_.end()) throw requirement("Could not find descriptor for dependency " + name);
        if (found->second.size() > 1) throw requirement("Multiple descriptors found for dependency " + name);
        return found->second.front();
    }

    std::string cycleText(const std::vector<Frame>& stack, int imported) const {
        std::string path;
        bool inCycle = false;
        // Open files that lead to the cycle but are not in it are skipped: with a, b, c open and c
        // importing b, the text ends in "b -> c -> b".
        for (const auto& frame : stack) {
            inCycle = inCycle || frame.file == imported;
            if (inCycle) path += set_.file(frame.file).name() + " -> ";
        }
        return "The imports of the descriptor set form a cycle: " + path + set_.file(imported).name();
    }

    const pb::FileDescriptorSet& set_;
    pb::DescriptorPool& pool_;
    std::vector<State> state_;
    std::map<std::string, std::vector<int>> byName_;
};

}  // namespace

PartitionDescriptorHolderImpl::PartitionDescriptorHolderImpl(pb::FileDescriptorSet fileDescriptors,
                                                             std::string messageClassName)
    : fileDescriptors_(std::move(fileDescriptors)), messageClassName_(std::move(messageClassName)) {}

// Defined here because Built is incomplete in the header, and unique_ptr needs the complete type
// to delete it.
PartitionDescriptorHolderImpl::~PartitionDescriptorHolderImpl() = default;

// Builds on the first call and returns the kept result afterwards. The reference stays valid after
// the lock is released, because built_ is not replaced once set. The mutex is not recursive, so a
// caller must not hold it already.
const PartitionDescriptorHolderImpl::Built& PartitionDescriptorHolderImpl::built() const {
    std::lock_guard lock(mutex_);
    if (built_) return *built_;
    startProtobuf();
    auto built = std::make_unique<Built>();
    FileBuilder builder(fileDescriptors_, built->pool);

    // The main message first: its own errors come before those of files it does not need.
    const auto dot = messageClassName_.rfind('.');
    // "a.b.Order" splits into package "a.b" and name "Order"; a name without a dot means the empty
    // package. Only top-level messages are compared, so "a.b.Outer.Inner" looks for a package
    // "a.b.Outer" and does not find the nested type.
    const std::string package = dot == std::string::npos ? std::string() : messageClassName_.substr(0, dot);
    const std::string name = dot == std::string::npos ? messageClassName_ : messageClassName_.substr(dot + 1);
    std::vector<int> candidates;
    for (int i = 0; i < fileDescriptors_.file_size(); ++i) {
        const auto& file = fileDescriptors_.file(i);
        if (file.package() != package) continue;
        for (const auto& message : file.message_type()) {
            if (message.name() == name) {
                candidates.push_back(i);
                break;
            }
        }
    }
    if (candidates.empty()) throw requirement("Could not find descriptor for message " + messageClassName_);
    if (candidates.size() > 1) throw requirement("Multiple descriptors found for message " + messageClassName_);
    const pb::FileDescriptor* mainFile = builder.build(candidates.front());
    for (int i = 0; mainFile != nullptr && i < mainFile->message_type_count(); ++i) {
        if (mainFile->message_type(i)->name() == name) built->main = mainFile->message_type(i);
    }
    if (built->main == nullptr) throw requirement("Could not find descriptor for message " + messageClassName_);

    for (int i = 0; i < fileDescriptors_.file_size(); ++i) {
        const pb::FileDescriptor* file = builder.build(i);
        for (int m = 0; file != nullptr && m < file->message_type_count(); ++m) {
            built->descriptors.push_back(file->message_type(m));
        }
    }
    // Assigned last: a throw before this point drops the partial pool, leaves built_ null and lets
    // the next call start afresh.
    built_ = std::move(built);
    return *built_;
}

const pb::Descriptor* PartitionDescriptorHolderImpl::mainDescriptor() const {
    return built().main;
}

const std::vector<const pb::Descriptor*>& PartitionDescriptorHolderImpl::descriptors() const {
    return built().descriptors;
}

// Copies no data: the prototype belongs to the factory, and New gives the caller an empty message
// of the same type. That message still relies on the factory, so it must be destroyed before this
// holder.
std::unique_ptr<pb::Message> PartitionDescriptorHolderImpl::newMessage(const pb::Descriptor* descriptor) const {
    const auto& b = built();
    const pb::Message* prototype = b.factory.GetPrototype(descriptor);
    if (prototype == nullptr) throw std::invalid_argument("No message type " + descriptor->full_name());
    return std::unique_ptr<pb::Message>(prototype->New());
}

bool PartitionDescriptorHolderImpl::operator==(const PartitionDescriptorHolderImpl& other) const {
    // Compares serialized bytes, so the order of the files matters: two sets with the same files
    // in different order are unequal.
    return messageClassName_ == other.messageClassName_ &&
           fileDescriptors_.SerializeAsString() == other.fileDescriptors_.SerializeAsString();
}

}  // namespace ostrel::platform::data::client::converters::protobuf
