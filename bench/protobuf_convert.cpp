// Protobuf conversion of a ~10 MB message through the partition converters, against the bare protobuf calls on the
// same bundle's types in the same run (wire to JSON: ParseFromString + MessageToJsonString; JSON to wire:
// JsonStringToMessage + SerializeToString), and the parse of a schema bundle against the bare descriptor-set parse and
// pool build.
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/util/json_util.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "BenchRatio.h"
#include "platform/data/client/converters/protobuf/ProtobufPartitionConverter.h"

namespace {

namespace pb = google::protobuf;
using ostrel::platform::data::client::converters::ProtobufBlobConverter;
using ostrel::platform::data::client::converters::protobuf::PartitionDescriptorHolder;

// Fills in one field of a message description. typeName is needed only for fields of a message
// type; scalar fields are fully described by type.
void addField(pb::DescriptorProto& message, const std::string& name, int number, pb::FieldDescriptorProto::Type type,
              bool repeated = false, const std::string& typeName = "") {
    auto* field = message.add_field();
    field->set_name(name);
    field->set_number(number);
    field->set_type(type);
    field->set_label(repeated ? pb::FieldDescriptorProto::LABEL_REPEATED : pb::FieldDescriptorProto::LABEL_OPTIONAL);
    if (!typeName.empty()) field->set_type_name(typeName);
}

// package bench; message Row { string name; int64 id; double value; repeated int32 samples; } message Table { rows }
pb::FileDescriptorSet tableSet() {
    using T = pb::FieldDescriptorProto;
    // The schema is described in code, so the benchmark needs neither a .proto file nor generated
    // classes.
    pb::FileDescriptorSet set;
    auto* file = set.add_file();
    file->set_name("bench.proto");
    file->set_package("bench");
    // Without this the descriptor counts as proto2. In proto3 repeated numbers such as samples are
    // packed by default, which affects the size and the parsing of the wire form.
    file->set_syntax("proto3");
    auto* row = file->add_message_type();
    row->set_name("Row");
    addField(*row, "name", 1, T::TYPE_STRING);
    addField(*row, "id", 2, T::TYPE_INT64);
    addField(*row, "value", 3, T::TYPE_DOUBLE);
    addField(*row, "samples", 4, T::TYPE_INT32, true);
    auto* table = file->add_message_type();
    table->set_name("Table");
    // The leading dot marks a fully qualified name, so the type is looked up from the root and not
    // relative to the scope of Table.
    addField(*table, "rows", 1, T::TYPE_MESSAGE, true, ".bench.Row");
    return set;
}

// A zip of the manifest and the descriptor set, written by libzip through a temporary file.
std::string bundleBytes() {
    // The process id in the name keeps two benchmark processes running at the same time from
    // writing to one file.
    const auto path =
        std::filesystem::temp_directory_path() / ("qev-bench-bundle-" + std::to_string(::getpid()) + ".zip");
    // libzip does not copy the buffers it is given and reads them only when the archive is closed,
    // so both strings must live until then. Being static, they do.
    static const std::string manifest = R"({"main":{"message":"bench.Table"}})";
    static const std::string fds = tableSet().SerializeAsString();
    int error = 0;
    // ZIP_TRUNCATE discards the content of a file left behind by an earlier process with the same
    // id.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("cannot write the bundle");
    const std::pair<const char*, const std::string*> entries[] = {{"META-INF/layer.manifest.json", &manifest},
                                                                  {"META-INF/layer.fds", &fds}};
    for (const auto& entry : entries) {
        // The final 0 tells libzip not to free the buffer, which belongs to the string.
        zip_source_t* source = zip_source_buffer(archive, entry.second->data(), entry.second->size(), 0);
        zip_file_add(archive, entry.first, source, ZIP_FL_OVERWRITE);
    }
    // The archive is written to disk here and not by the calls above, so the file can be read back
    // only after this line.
    zip_close(archive);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// Members are initialised in the order of declaration, and each needs the one before: the bundle
// bytes give the holder, and the holder gives the converter. The constructor body then uses both,
// so moving a member up or down can break the set-up.
struct Fixture {
    std::string bundle = bundleBytes();
    std::shared_ptr<const PartitionDescriptorHolder> holder =
        PartitionDescriptorHolder::apply(std::as_bytes(std::span(bundle.data(), bundle.size())));
    ProtobufBlobConverter converter{holder};
    std::string wire;
    std::string json;

    Fixture() {
        // The type is known only at run time, from the bundle, so the rows are filled through
        // descriptors and reflection.
        auto table = holder->newMessage(holder->mainDescriptor());
        const auto* rows = table->GetDescriptor()->FindFieldByName("rows");
        const auto* reflection = table->GetReflection();
        // The size is tested on every pass, but wire changes only every 1,000 rows, so the loop
        // can end only right after such an update, and the message may pass 10,000,000 bytes by up
        // to about 1,000 rows.
        for (int i = 0; wire.size() < 10'000'000; ++i) {
            auto* row = reflection->AddMessage(table.get(), rows);
            const auto* r = row->GetReflection();
            const auto* d = row->GetDescriptor();
            r->SetString(row, d->FindFieldByName("name"), "row <" + std::to_string(i) + "> with some text");
            // The JSON form of an int64 is a quoted string, so this field makes both directions
            // convert between numbers and text.
            r->SetInt64(row, d->FindFieldByName("id"), 1'000'000'000'000LL + i);
            r->SetDouble(row, d->FindFieldByName("value"), i * 0.25);
            // Eight multiples of the row number: row 3 gets 0, 3, 6 and so on up to 21.
            for (int s = 0; s < 8; ++s) r->AddInt32(row, d->FindFieldByName("samples"), i * s);
            // Serializing after each row would write the whole growing message every time, which
            // makes the cost quadratic in the number of rows.
            if (i % 1000 == 0) wire = table->SerializeAsString();
        }
        wire = table->SerializeAsString();
        // The input for the encode benchmark is the converter's own output, so both directions
        // work on the same table.
        json = converter.decode(std::as_bytes(std::span(wire.data(), wire.size())));
    }
};

// Built on the first call and then shared by all three benchmarks, which fetch it before their
// measurement, so the set-up time is not counted.
const Fixture& fixture() {
    static const Fixture f;
    return f;
}

void BM_Decode(benchmark::State& state) {
    const auto& f = fixture();
    const auto* main = f.holder->mainDescriptor();
    pb::util::JsonPrintOptions options;
    // Fields at their default value are printed too. Row 0, for instance, has id 1000000000000 but
    // value 0, which proto3 JSON would otherwise leave out.
    options.always_print_primitive_fields = true;
    qev_bench::throughputRow(
        state, "protobuf decode 10 MB vs ParseFromString + MessageToJsonString", f.wire.size(),
        [&] { benchmark::DoNotOptimize(f.converter.decode(std::as_bytes(std::span(f.wire.data(), f.wire.size())))); },
        [&] {
            // A new message for each call, of the holder's own type, so both sides parse into the
            // same schema and no storage is reused between calls.
            auto message = f.holder->newMessage(main);
            message->ParseFromString(f.wire);
            std::string out;
            (void)pb::util::MessageToJsonString(*message, &out, options);
            benchmark::DoNotOptimize(out);
        },
        3);
}
BENCHMARK(BM_Decode)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State& state) {
    const auto& f = fixture();
    const auto* main = f.holder->mainDescriptor();
    pb::util::JsonParseOptions options;
    // Unknown JSON names are skipped and do not fail the parse.
    options.ignore_unknown_fields = true;
    // The rate counts JSON bytes, while the decode row counts wire bytes, so the two rows cannot
    // be compared byte for byte.
    qev_bench::throughputRow(
        state, "protobuf encode 10 MB vs JsonStringToMessage + SerializeToString", f.json.size(),
        [&] { benchmark::DoNotOptimize(f.converter.encode(f.json)); },
        [&] {
            auto message = f.holder->newMessage(main);
            (void)pb::util::JsonStringToMessage(f.json, message.get(), options);
            benchmark::DoNotOptimize(message->SerializeAsString());
        },
        3);
}
BENCHMARK(BM_Encode)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BundleParse(benchmark::State& state) {
    const auto& f = fixture();
    // Serialized ahead, so the anchor starts from plain descriptor bytes. The project starts from
    // the zip, and its time includes getting the descriptors out of the archive.
    const std::string fds = tableSet().SerializeAsString();
    qev_bench::rateRow(
        state, "schema bundle parse vs bare descriptor-set parse and pool build", 1,
        qev_bench::RateFormat{"perSecond", 1, 1, "/s"},
        [&] {
            const auto holder =
                PartitionDescriptorHolder::apply(std::as_bytes(std::span(f.bundle.data(), f.bundle.size())));
            benchmark::DoNotOptimize(holder->mainDescriptor());
        },
        [&] {
            pb::FileDescriptorSet set;
            set.ParseFromString(fds);
            // A pool keeps what was built in it, so each call needs a new one to do the full work
            // again.
            pb::DescriptorPool pool;
            // BuildFile needs the imports of a file to be in the pool already, so the order in the
            // set matters. Here there is a single file without imports.
            for (const auto& file : set.file()) pool.BuildFile(file);
            benchmark::DoNotOptimize(pool.FindMessageTypeByName("bench.Table"));
        });
}
BENCHMARK(BM_BundleParse)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
