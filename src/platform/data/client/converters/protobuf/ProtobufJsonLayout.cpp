/*
 * Prints parsed JSON as text by walking the JSON tree and the protobuf descriptors side by side. A
 * message's members are ordered by its descriptor and handed on field by field; nested messages
 * come back to the same step with their own descriptor, and values without one are printed as they
 * stand. Everything is appended to one string, so the order of calls is the order of the text. The
 * depth passed along is the level of the line on which a value opens, and only objects add to it.
 */
#include "platform/data/client/converters/protobuf/ProtobufJsonLayout.h"

#include <algorithm>
#include <boost/json.hpp>
#include <charconv>
#include <set>
#include <string_view>
#include <vector>

#include "base/json/JsonQuoting.h"

namespace ostrel::platform::data::client::converters::protobuf {

namespace pb = google::protobuf;

namespace {

// The types the JSON mapping prints in a form of their own.
bool isWellKnown(const pb::Descriptor* type) {
    static const std::set<std::string, std::less<>> names = {
        "google.protobuf.Any",         "google.protobuf.Timestamp",   "google.protobuf.Duration",
        "google.protobuf.FieldMask",   "google.protobuf.Struct",      "google.protobuf.Value",
        "google.protobuf.ListValue",   "google.protobuf.Empty",       "google.protobuf.DoubleValue",
        "google.protobuf.FloatValue",  "google.protobuf.Int64Value",  "google.protobuf.UInt64Value",
        "google.protobuf.Int32Value",  "google.protobuf.UInt32Value", "google.protobuf.BoolValue",
        "google.protobuf.StringValue", "google.protobuf.BytesValue",
    };
    return names.contains(type->full_name());
}

// One printer serves one document: the text gathers in out and nothing written is taken back.
class Printer {
public:
    std::string out;

    // `typeUrl`: the "@type" of the Any that packs the message, printed first.
    void message(const boost::json::value& value, const pb::Descriptor* type, int depth,
                 const boost::json::string* typeUrl = nullptr) {
        // Messages whose JSON is not an object, such as a Timestamp (a string) or a wrapper (a
        // bare value), have no members to order.
        const auto* object = value.if_object();
        if (object == nullptr || type == nullptr) return generic(value, depth);
        // An Any has to have its packed type looked up first; any() does that and may come back
        // here with that type and typeUrl set.
        if (typeUrl == nullptr && type->full_name() == "google.protobuf.Any") return any(value, *object, type, depth);
        // The keys of a Struct are data and not field names: its descriptor knows one field,
        // "fields", and a data member of that name would be mistaken for it.
        if (isWellKnown(type)) return generic(value, depth);  // Struct, Empty: plain objects
        std::vector<const pb::FieldDescriptor*> fields;
        for (int i = 0; i < type->field_count(); ++i) fields.push_back(type->field(i));
        // Descriptors list fields as declared, so a message declaring b = 2 before a = 1 would
        // otherwise print b first.
        std::sort(fields.begin(), fields.end(), [](const auto* a, const auto* b) { return a->number() < b->number(); });
        // The closing brace is written by the destructor, so this object has to live until both
        // loops below are done.
        Members members(*this, depth);
        // Holds views of the keys inside the object, which stay valid because the tree is not
        // changed while printing.
        std::set<std::string_view> printed;
        if (typeUrl != nullptr) {
            members.key("@type");
            string(*typeUrl);
            printed.insert("@type");
        }
        for (const auto* field : fields) {
            // The lookup uses the JSON name, as the protobuf printer does by default: a field
            // order_id is found as "orderId". Fields without a member, such as an unset
            // submessage, are passed over.
            const auto found = object->find(field->json_name());
            if (found == object->end()) continue;
            members.key(found->key());
            this->field(found->value(), field, depth + 1);
            printed.insert(found->key());
        }
        for (const auto& member : *object) {  // nothing the schema does not name is dropped
            if (printed.contains(member.key())) continue;
            members.key(member.key());
            generic(member.value(), depth + 1);
        }
    }

private:
    // The "{ ... }" of an object: the opening, one line per member, the closing at the end of the scope.
    class Members {
    public:
        Members(Printer& p, int depth) : p_(p), depth_(depth) { p_.out += "{\n"; }
        // With one member at depth 0 the text is "{", a line break, the member indented by two, a
        // line break and "}". Without members the first line break is skipped, as the opening has
        // already written one.
        ~Members() {
            if (any_) p_.out += '\n';
            p_.indent(depth_);
            p_.out += '}';
        }
        // The separator goes before each member but the first, so no comma can trail the last one.
        // The caller must print the value directly after this call.
        void key(std::string_view name) {
            if (any_) p_.out += ",\n";
            any_ = true;
            p_.indent(depth_ + 1);
            p_.string(name);
            p_.out += ": ";
        }

    private:
        Printer& p_;
        int depth_;
        bool any_ = false;
    };

    void indent(int depth) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }

    // Finds the packed type of an Any and picks one of three forms: unknown types as stored,
    // well-known types with their content under "value", other messages with their fields beside
    // "@type".
    void any(const boost::json::value& value, const boost::json::object& object, const pb::Descriptor* type,
             int depth) {
        const auto typeUrl = object.find("@type");
        const pb::Descriptor* packed = nullptr;
        if (typeUrl != object.end() && typeUrl->value().is_string()) {
            const std::string_view url = typeUrl->value().get_string();
            // The type name follows the last slash: "host/shop.Order" gives "shop.Order", and a
            // URL without a slash is taken whole.
            const auto slash = url.rfind('/');
            // The search runs in the pool that the Any's own descriptor belongs to, so a packed
            // type resolves only if that pool can supply it.
            packed = type->file()->pool()->FindMessageTypeByName(
                std::string(slash == std::string_view::npos ? url : url.substr(slash + 1)));
        }
        if (packed == nullptr) return generic(value, depth);
        if (isWellKnown(packed)) {  // {"@type", "value"}
            Members members(*this, depth);
            for (const auto& member : object) {
                members.key(member.key());
                if (member.key() == "value") {
                    // An Any packed in an Any takes this path too, and message() then resolves the
                    // inner one by its own "@type".
                    message(member.value(), packed, depth + 1);
                } else {
                    generic(member.value(), depth + 1);
                }
            }
            return;
        }
        // The iterator can be used here because packed is set only when "@type" was found and is a
        // string.
        message(value, packed, depth, &typeUrl->value().get_string());
    }

    void field(const boost::json::value& value, const pb::FieldDescriptor* field, int depth) {
        // Maps must be tested before lists, since protobuf also reports a map field as repeated.
        if (field->is_map()) {
            const auto* object = value.if_object();
            if (object == nullptr) return generic(value, depth);
            // JSON keys are strings whatever the map's key type, so only the value's descriptor
            // matters.
            const pb::FieldDescriptor* valueField = field->message_type()->map_value();
            Members members(*this, depth);
            for (const auto& entry : *object) {
                members.key(entry.key());
                element(entry.value(), valueField, depth + 1);
            }
            return;
        }
        if (field->is_repeated()) {
            const auto* array = value.if_array();
            if (array == nullptr) return generic(value, depth);
            out += '[';
            bool first = true;
            for (const auto& e : *array) {
                if (!first) out += ", ";
                first = false;
                // Brackets add no depth. For a list in the top-level message, each object's
                // members stand four blanks in and its "}" two blanks in, as for a single nested
                // message.
                element(e, field, depth);
            }
            out += ']';
            return;
        }
        element(value, field, depth);
    }

    // Only messages have a descriptor to follow; enums and numbers are already in their final JSON
    // form.
    void element(const boost::json::value& value, const pb::FieldDescriptor* field, int depth) {
        if (field->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE)
            return message(value, field->message_type(), depth);
        generic(value, depth);
    }

    // Prints a value without a schema: members keep their stored order and objects inside it are
    // not reordered either.
    void generic(const boost::json::value& value, int depth) {
        switch (value.kind()) {
            case boost::json::kind::object: {
                Members members(*this, depth);
                for (const auto& member : value.get_object()) {
                    members.key(member.key());
                    generic(member.value(), depth + 1);
                }
                return;
            }
            case boost::json::kind::array: {
                out += '[';
                bool first = true;
                for (const auto& e : value.get_array()) {
                    if (!first) out += ", ";
                    first = false;
                    generic(e, depth);
                }
                out += ']';
                return;
            }
            case boost::json::kind::string:
                string(value.get_string());
                return;
            case boost::json::kind::int64:
                out += std::to_string(value.get_int64());
                return;
            case boost::json::kind::uint64:
                out += std::to_string(value.get_uint64());
                return;
            // The shortest form that reads back as the same double, so 1.0 becomes 1. It has at
            // most 24 characters and no terminator, hence the append up to result.ptr. NaN and the
            // infinities do not come here, as protobuf prints them as strings.
            case boost::json::kind::double_: {
                char buffer[32];
                const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get_double());
                out.append(buffer, result.ptr);
                return;
            }
            case boost::json::kind::bool_:
                out += value.get_bool() ? "true" : "false";
                return;
            case boost::json::kind::null:
                out += "null";
                return;
        }
    }

    // Markup characters escaped, lower-case hex digits, other bytes as they are.
    void string(std::string_view text) {
        base::json::appendQuoted(out, text, {.lowerCaseHex = true, .escapeMarkup = true, .keepInvalidUtf8 = true});
    }
};

}  // namespace

// Starts at depth 0; with a null type the whole value is printed in its stored order.
std::string layOutJson(const boost::json::value& value, const pb::Descriptor* type) {
    Printer printer;
    printer.message(value, type, 0);
    // The move is needed because a member of a local object would otherwise be copied on return.
    return std::move(printer.out);
}

}  // namespace ostrel::platform::data::client::converters::protobuf
