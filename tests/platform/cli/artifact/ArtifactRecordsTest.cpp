// The records of the artifact and schema service: how they are written and read, their text forms and equality.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/json/JsonRecords.h"
#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/artifact/model/ArtifactRecords.h"
#include "platform/cli/artifact/model/PermissionRecords.h"
#include "platform/cli/artifact/model/SchemaProjectRecords.h"
#include "platform/cli/artifact/model/SchemaRecords.h"

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::artifact::model;
using support::ordered;
using support::readBack;

// Which subtype a delete answer reads as: "single", "multiple" or "none".
template <class Answer, class Single, class Multiple>
std::string kindOf(const std::string& answer) {
    const auto read = base::json::readRecord<Answer>(answer);
    if (read.template as<Single>() != nullptr) return "single";
    if (read.template as<Multiple>() != nullptr) return "multiple";
    return "none";
}

TEST(ArtifactRecordsTest, WrittenAndReadByTheirConventions) {
    support::checkCases({
        {"an artifact round trip, unknown keys skipped, a time held as written",
         [] {
             return readBack<Artifact>(
                 R"({"artifactId":"lib","created":"2024-07-01T12:00:00Z","groupId":"g","zri":"zri:ostrel:artifact:::g:lib:1.0","updated":"2024-07-01T14:00:30.5+02:00","version":"1.0","extra":[1]})");
         },
         R"({"artifactId":"lib","created":"2024-07-01T12:00Z","groupId":"g","zri":"zri:ostrel:artifact:::g:lib:1.0","updated":"2024-07-01T14:00:30.500+02:00","version":"1.0"})"},
        {"required fields of an empty artifact are written as null",
         [] { return ordered(Artifact{}); },
         R"({"artifactId":null,"created":null,"groupId":null,"zri":null,"updated":null,"version":null})"},
        {"a registration without user", [] { return ordered(RegisterArtifactRequest{}); }, R"({"userId":null})"},
        {"an artifact answer without artifact has no files yet",
         [] { return readBack<GetArtifactResponse>(R"({"x":1})"); }, R"({"files":[]})"},
        {"a listing page with its paging values",
         [] {
             return readBack<ListArtifactsResponse>(
                 R"({"items":[{"artifactId":"a"}],"page":{"limit":100,"offset":200,"order":"DESC","sort":"name"}})");
         },
         R"({"items":[{"artifactId":"a","created":null,"groupId":null,"zri":null,"updated":null,"version":null}],"page":{"offset":200,"limit":100,"order":"DESC","sort":"name"}})"},
        {"a paged query without offset and limit keeps them absent; an unknown order reads as absent",
         [] { return readBack<PagedQuery>(R"({"order":"asc","sort":"group"})"); },
         R"({"order":null,"sort":"group"})"},
        {"a principal type in other letters reads as absent",
         [] {
             return readBack<Principal>(R"({"token":"g1","type":"Group"})") +
                    readBack<Principal>(R"({"token":"g1","type":"GROUP"})");
         },
         R"({"token":"g1","type":"Group"}{"token":"g1","type":null})"},
        {"a permission change never filled",
         [] { return ordered(UpdatePermissionRequest{}); },
         R"({"permissions":[],"permitted":null,"principal":null})"},
        {"a permission answer without permissions, and one with two",
         [] {
             return readBack<UpdatePermissionResponse>(R"({"permitted":true})") +
                    readBack<UpdatePermissionResponse>(R"({"permissions":["READ","SHARE"]})");
         },
         R"({"permissions":[],"permitted":true,"principal":null}{"permissions":["READ","SHARE"],"permitted":null,"principal":null})"},
        {"a schema type in upper case reads as absent, the rest as sent",
         [] { return readBack<Schema>(R"({"name":"n","type":"PROTO"})") + readBack<Schema>(R"({"type":"proto"})"); },
         R"({"artifactId":null,"created":null,"groupId":null,"zri":null,"name":"n","summary":null,"updated":null,"version":null,"type":null})"
         R"({"artifactId":null,"created":null,"groupId":null,"zri":null,"name":null,"summary":null,"updated":null,"version":null,"type":"proto"})"},
        {"a schema answer without variants keeps them absent; an empty array is an empty list",
         [] {
             const auto none = base::json::readRecord<GetSchemaResponse>("{}");
             const auto empty = base::json::readRecord<GetSchemaResponse>(R"({"variants":[]})");
             return std::string(none.variants ? "list" : "absent") + "," +
                    std::to_string(empty.variants ? empty.variants->size() : 99);
         },
         "absent,0"},
        {"a ds validation entry with one flag; a module in upper case reads as absent",
         [] {
             return readBack<SchemaValidationResults>(R"({"module":"ds","packageConsistency":true})") +
                    readBack<SchemaValidationResults>(R"({"module":"DS","jsonSyntax":false})");
         },
         R"({"module":"ds","packageConsistency":true}{"jsonSyntax":false,"module":null})"},
        {"a home-project answer without relation and lists",
         [] { return readBack<GetProjectSchemaResponse>(R"({"relation":"HOME","project":"p"})"); },
         R"({"artifacts":[],"project":"p","schema":null,"variants":[]})"},
        {"linkable for a realm", [] { return ordered(MakeSchemaLinkableRequest{{}, "zri:ostrel:realm:::r"}); },
         R"({"project":null,"realmZri":"zri:ostrel:realm:::r"})"},
        {"a withdrawn linkability keeps any relation text",
         [] { return readBack<RemoveLinkabilityResponse>(R"({"relation":"sideways","target":"t"})"); },
         R"({"relation":"sideways","target":"t"})"},
    });
}

TEST(ArtifactRecordsTest, DeleteAnswersAreChosenByTheirResponseType) {
    using ArtifactKind = std::string (*)(const std::string&);
    const ArtifactKind artifacts =
        &kindOf<DeleteArtifactAnswer, DeleteSingleArtifactResponse, DeleteMultipleArtifactsResponse>;
    const ArtifactKind schemas =
        &kindOf<DeleteSchemaAnswer, DeleteSingleSchemaResponse, DeleteMultipleSchemasResponse>;
    const struct {
        std::string answer;
        std::string kind;
    } cases[] = {
        {R"({"responseType":"single","files":["a"]})", "single"},
        {R"({"responseType":"DeleteSingleArtifactResponse"})", "single"},
        {R"({"responseType":"multiple","items":[]})", "multiple"},
        {R"({"responseType":"Single"})", "none"},
        {R"({"files":["a"]})", "none"},
        {R"({"responseType":7})", "none"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(artifacts(c.answer), c.kind) << c.answer;
    }
    EXPECT_EQ(schemas(R"({"responseType":"DeleteMultipleSchemasResponse"})"), "multiple");
    EXPECT_EQ(schemas(R"({"responseType":"DeleteSingleArtifactResponse"})"), "none");

    const auto multiple = base::json::readRecord<DeleteSchemaAnswer>(
        R"({"responseType":"multiple","items":[{"schema":{"version":"1.0.0"}},{"schema":{"version":"1.1.0"}}]})");
    const auto* read = multiple.as<DeleteMultipleSchemasResponse>();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->items->size(), 2u);
    EXPECT_EQ(read->responseType, "multiple");
    EXPECT_EQ((*read->items)[1].schema->version, "1.1.0");

    const auto single = base::json::readRecord<DeleteArtifactAnswer>(R"({"responseType":"single","files":["f"]})");
    EXPECT_EQ(single.as<DeleteSingleArtifactResponse>()->files, std::vector<std::string>{"f"});
}

TEST(ArtifactRecordsTest, TextFormsEqualityAndEnumerations) {
    EXPECT_EQ(records::text(ArtifactFile{"pom.xml"}), "class ArtifactFile {\n    name: pom.xml\n}");

    DeleteMultipleSchemasResponse deleted;
    deleted.responseType = "multiple";
    deleted.items = std::vector<DeletedSchemaData>{{}};
    EXPECT_EQ(records::text(deleted),
              "class DeleteMultipleSchemasResponse {\n"
              "    class DeleteSchemaResponse {\n"
              "        responseType: multiple\n"
              "    }\n"
              "    items: [class DeletedSchemaData {\n"
              "        artifacts: null\n"
              "        schema: null\n"
              "    }]\n"
              "}");

    SchemaValidationResults ds;
    ds.module = SchemaValidationResults::ModuleEnum::DS;
    ds.packageConsistency = true;
    EXPECT_EQ(records::text(ds),
              "class SchemaValidationResults {\n    backwardsCompatibility: null\n    fileExtension: null\n"
              "    googleStyle: null\n    majorVersionInPackage: null\n    jsonSchema: null\n    jsonSyntax: null\n"
              "    module: ds\n    packageConsistency: true\n}");
    EXPECT_EQ(ordered(SchemaValidationResults{}), R"({"module":null})");

    // An absent flag is not false.
    SchemaValidationResults withFalse = ds;
    withFalse.googleStyle = false;
    EXPECT_NE(withFalse, ds);
    EXPECT_EQ(records::hashCode(ds), records::hashCode(SchemaValidationResults(ds)));

    DeleteSingleArtifactResponse one;
    one.responseType = "single";
    DeleteSingleArtifactResponse other = one;
    other.responseType = "DeleteSingleArtifactResponse";
    EXPECT_NE(one, other);

    EXPECT_EQ(records::fromValue<Schema::TypeEnum>(std::string_view("json")), Schema::TypeEnum::JSON);
    try {
        records::fromValue<Schema::TypeEnum>(std::string_view("PROTO"));
        FAIL() << "PROTO is no wire value";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unexpected value 'PROTO'");
    }
    EXPECT_THROW(records::fromValue<Principal::TypeEnum>(std::string_view("group")), std::invalid_argument);
}

}  // namespace
