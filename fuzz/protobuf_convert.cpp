// Protobuf conversion with a fixed bundle: the input, after a first byte that picks the direction, is decoded from
// the wire form to JSON text, or encoded from JSON text to the wire form. Refusals are std::invalid_argument only;
// decoded text is UTF-8 and parses as JSON; encoded bytes decode again.
#include <google/protobuf/descriptor.pb.h>

#include <boost/json.hpp>
#include <stdexcept>

#include "FuzzSupport.h"
#include "base/text/Utf8.h"
#include "platform/data/client/converters/protobuf/ProtobufPartitionConverter.h"

namespace {

namespace pb = google::protobuf;
using ostrel::platform::data::client::converters::ProtobufBlobConverter;
using ostrel::platform::data::client::converters::protobuf::PartitionDescriptorHolderImpl;

// typeName is needed for enum and message fields only; scalar fields leave it unset.
void addField(pb::DescriptorProto& message, const std::string& name, int number, pb::FieldDescriptorProto::Type type,
              bool repeated = false, const std::string& typeName = "") {
    auto* field = message.add_field();
    field->set_name(name);
    field->set_number(number);
    field->set_type(type);
    field->set_label(repeated ? pb::FieldDescriptorProto::LABEL_REPEATED : pb::FieldDescriptorProto::LABEL_OPTIONAL);
    if (!typeName.empty()) field->set_type_name(typeName);
}

// package fz; enum Kind { K0 = 0; K1 = 1; } message Item { ... every kind of field, itself nested, a map ... }
pb::FileDescriptorSet fixedSet() {
    using T = pb::FieldDescriptorProto;
    pb::FileDescriptorSet set;
    auto* file = set.add_file();
    file->set_name("fz.proto");
    file->set_package("fz");
    file->set_syntax("proto3");
    auto* kind = file->add_enum_type();
    kind->set_name("Kind");
    // The count starts at 0 because proto3 demands that the first enum value be zero.
    for (int i = 0; i < 2; ++i) {
        auto* value = kind->add_value();
        value->set_name("K" + std::to_string(i));
        value->set_number(i);
    }
    auto* item = file->add_message_type();
    item->set_name("Item");
    // The wire form identifies fields by these numbers, so renumbering or retyping one changes
    // what stored binary inputs decode to.
    addField(*item, "text", 1, T::TYPE_STRING);
    addField(*item, "big", 2, T::TYPE_INT64);
    addField(*item, "small", 3, T::TYPE_UINT32);
    addField(*item, "ratio", 4, T::TYPE_DOUBLE);
    addField(*item, "flag", 5, T::TYPE_BOOL);
    // The leading dot marks a fully qualified type name, which is looked up from the root and not
    // relative to Item.
    addField(*item, "kind", 6, T::TYPE_ENUM, false, ".fz.Kind");
    addField(*item, "raw", 7, T::TYPE_BYTES);
    // Item refers to itself here and in children, so an input can nest messages far deeper than
    // the schema looks.
    addField(*item, "child", 8, T::TYPE_MESSAGE, false, ".fz.Item");
    addField(*item, "values", 9, T::TYPE_SINT32, true);
    addField(*item, "children", 10, T::TYPE_MESSAGE, true, ".fz.Item");
    addField(*item, "counts", 11, T::TYPE_MESSAGE, true, ".fz.Item.CountsEntry");
    addField(*item, "ratios", 12, T::TYPE_FLOAT, true);
    auto* entry = item->add_nested_type();
    entry->set_name("CountsEntry");
    // This option turns the repeated entries into a map. Protobuf then requires the entry to be
    // named after its field (counts gives CountsEntry), with key as number 1 and value as number
    // 2.
    entry->mutable_options()->set_map_entry(true);
    addField(*entry, "key", 1, T::TYPE_STRING);
    addField(*entry, "value", 2, T::TYPE_FIXED64);
    return set;
}

// Built once on first use and shared by both directions and all later inputs. The root message is
// named without the leading dot that the field type names carry.
const ProtobufBlobConverter& converter() {
    static const ProtobufBlobConverter instance(std::make_shared<PartitionDescriptorHolderImpl>(fixedSet(), "fz.Item"));
    return instance;
}

void checkText(const std::string& text) {
    FUZZ_CHECK(base::text::isValidUtf8(text), "decoded text is no UTF-8");
    boost::json::parse_options options;
    // Boost.JSON stops at 32 levels by default. Forty nested child messages give valid JSON that
    // would be reported as broken without the higher limit.
    options.max_depth = 4096;
    boost::system::error_code ec;
    // With an error code the parser reports bad syntax through ec instead of throwing, so the
    // check below can show its message.
    boost::json::parse(text, ec, {}, options);
    FUZZ_CHECK(!ec, "decoded text is no JSON: " + ec.message());
    FUZZ_CHECK(text.empty() || text.back() == '}', "a line end after the last brace");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    // Even bytes decode and odd ones encode: a seed that starts with the character '0' (48) is
    // decoded, one that starts with '1' (49) is encoded.
    const bool decode = input.byte() % 2 == 0;
    const std::string rest(input.rest());
    try {
        if (decode) {
            // The span only views rest, which therefore has to outlive the call.
            checkText(converter().decode(std::as_bytes(std::span(rest.data(), rest.size()))));
        } else {
            const auto wire = converter().encode(rest);
            // The second text is checked for its form and not compared with rest, as spacing and
            // key order may differ between equal JSON texts.
            checkText(converter().decode(wire));
        }
    } catch (const std::invalid_argument&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
