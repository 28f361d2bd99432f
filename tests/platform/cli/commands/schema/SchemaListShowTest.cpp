// "schema list" and "schema show" in process against the fake artifact service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SchemaCommandsFixture.h"

namespace schema_list_show_test {

namespace {

using namespace qev::test::schema;
using qev::test::CommandRun;
using ::testing::HasSubstr;

std::string schema(const std::string& zri, const std::string& name, const std::string& summary = "S") {
    return R"({"artifactId":"a","groupId":"g","zri":")" + zri + R"(","name":")" + name + R"(","summary":")" + summary +
           R"(","version":"1.0.0","type":"proto","created":"2024-07-01T14:00:00+02:00"})";
}

std::string page(const std::vector<std::string>& items, int limit) {
    std::string text = R"({"items":[)";
    for (std::size_t i = 0; i < items.size(); ++i) text += (i ? "," : "") + items[i];
    return text + R"(],"page":{"limit":)" + std::to_string(limit) + "}}";
}

class SchemaList : public SchemaCommandsFixture {
protected:
    std::vector<std::string> offsets() const {
        std::vector<std::string> out;
        for (const auto& request : platform().requestsTo("GET", ARTIFACT + "/schema")) {
            out.push_back(queryOf(request).at("offset"));
        }
        return out;
    }
};

TEST_F(SchemaList, EveryFormat) {
    const std::string a = "zri:ostrel:schema::realm:g:a:1.0.0", b = "zri:ostrel:schema::realm:g:b:1.0.0";
    platform().on("GET", ARTIFACT + "/schema", support::Reply::json(page({schema(a, "A"), schema(b, "B")}, 10000)));
    auto verbose = run({"schema", "list"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, zriText(a) + "\n" + zriText(b) + "\n\nUse " + boldText("qev schema show <schema ZRI>") +
                               " to display more information about a schema\n");
    EXPECT_EQ(run({"schema", "list", "--quiet"}).out, a + "\n" + b + "\n");
    const auto json = run({"schema", "list", "--json"});
    EXPECT_EQ(boost::json::parse(json.out),
              boost::json::parse(R"({"schemas":[{"artifactId":"a","groupId":"g","zri":")" + a +
                                 R"(","name":"A","summary":"S","version":"1.0.0","type":"PROTO","created":"2024-07-01T12:00Z"},)"
                                 R"({"artifactId":"a","groupId":"g","zri":")" + b +
                                 R"(","name":"B","summary":"S","version":"1.0.0","type":"PROTO","created":"2024-07-01T12:00Z"}]})"));
    const auto request = platform().requestsTo("GET", ARTIFACT + "/schema").front();
    EXPECT_EQ(request.query, "layerSchema=true&limit=10000&offset=0");
}

TEST_F(SchemaList, PagesFollowTheReportedLimitAndEnd) {
    struct Case {
        std::string label;
        std::vector<std::string> args;
        std::vector<std::string> pages;  // the answers in turn, the last one repeated
        std::vector<std::string> offsets;
        std::size_t listed;
    };
    const auto items = [](int from, int count) {
        std::vector<std::string> list;
        for (int i = from; i < from + count; ++i) {
            list.push_back(schema("zri:ostrel:schema:::g:s" + std::to_string(i) + ":1.0.0", "n" + std::to_string(i)));
        }
        return list;
    };
    const std::vector<Case> cases = {
        {"a short page ends the listing; offsets add the reported limits",
         {},
         {page(items(0, 3), 3), page(items(3, 3), 3), page(items(6, 1), 3)},
         {"0", "3", "6"},
         7},
        {"an empty page reporting limit 0 ends the listing",
         {},
         {page({}, 0)},
         {"0"},
         0},
        {"a full page reporting limit 0 ends the listing too",
         {},
         {R"({"items":[],"page":{"limit":0}})"},
         {"0"},
         0},
        {"--limit 0 reads one page and lists nothing", {"--limit", "0"}, {page(items(0, 3), 3)}, {"0"}, 0},
        {"--limit stops the paging once enough are kept", {"--limit=4"}, {page(items(0, 3), 3), page(items(3, 3), 3)},
         {"0", "3"}, 4},
        {"a filter keeps paging until --limit is reached",
         {"n1", "--limit", "2"},
         {page(items(0, 3), 3), page(items(3, 3), 3), page(items(10, 3), 3), page(items(13, 3), 3)},
         {"0", "3", "6"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        platform().clearRecords();
        auto answers = std::make_shared<std::vector<std::string>>(c.pages);
        auto next = std::make_shared<std::size_t>(0);
        platform().on("GET", ARTIFACT + "/schema", [answers, next](const support::RecordedRequest&) {
            const std::string body = (*answers)[std::min(*next, answers->size() - 1)];
            ++*next;
            return support::Reply::json(body);
        });
        std::vector<std::string> args = {"schema", "list", "--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(offsets(), c.offsets);
        EXPECT_EQ(boost::json::parse(result.out).at("schemas").as_array().size(), c.listed);
    }
}

TEST_F(SchemaList, QueryOptionsAndFilters) {
    const std::string mine = "zri:ostrel:schema::my-realm:g:lib:1.0";
    platform().on("GET", ARTIFACT + "/schema",
                  support::Reply::json(page({schema(mine, "Library", "a lib schema"),
                                             schema("zri:ostrel:schema::my-realm:g:other:1.0", "Other", "x")},
                                            10000)));
    const std::string both = mine + "\nzri:ostrel:schema::my-realm:g:other:1.0\n";
    const struct {
        std::vector<std::string> args;
        std::string query;  // "" for the default query
        std::string quiet;
    } cases[] = {
        {{}, "", both},
        {{"--only-layer-schema", "FALSE", "--type=proto"}, "layerSchema=false&limit=10000&offset=0&type=proto", both},
        {{"--only-layer-schema=no"}, "layerSchema=false&limit=10000&offset=0", both},
        {{"--only-layer-schema="}, "", both},
        {{"--only-layer-schema", "True"}, "", both},
        // The account is not compared; another version of the same shape only matches as text.
        {{"zri:ostrel:schema::other-realm:g:lib:1.0"}, "", mine + "\n"},
        {{"zri:ostrel:schema:::g:lib:1.0"}, "", mine + "\n"},
        {{"zri:ostrel:schema::my-realm:g:lib:2.0"}, "", ""},
        {{"lib"}, "", mine + "\n"},
        {{"library"}, "", ""},
        {{"Library"}, "", mine + "\n"},
    };
    for (const auto& c : cases) {
        platform().clearRecords();
        std::vector<std::string> args = {"schema", "list", "--quiet"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string query = c.query.empty() ? "layerSchema=true&limit=10000&offset=0" : c.query;
        const std::string label = c.args.empty() ? "no option" : c.args.front();
        EXPECT_EQ(platform().requestsTo("GET", ARTIFACT + "/schema").front().query, query) << label;
        EXPECT_EQ(result.out, c.quiet) << label;
    }
}

TEST_F(SchemaList, Refusals) {
    platform().on("GET", ARTIFACT + "/schema", support::Reply::json(R"({"items":[]})"));
    const auto negative = run({"schema", "list", "--limit", "-1"});
    EXPECT_EQ(negative.exitCode, 1);
    EXPECT_THAT(negative.err, HasSubstr("Parameter --limit should be positive (found -1)"));
    EXPECT_TRUE(apiRequests().empty());
    const auto noPage = run({"schema", "list"});
    EXPECT_EQ(noPage.exitCode, 3);
    EXPECT_THAT(noPage.err, HasSubstr("Error while getting schemas list"));
    EXPECT_EQ(noPage.out, "");
    platform().on("GET", ARTIFACT + "/schema", support::Reply::json(R"({"page":{"limit":10}})"));
    EXPECT_THAT(run({"schema", "list"}).err, HasSubstr("Error while getting schemas list"));
    EXPECT_EQ(run({"schema", "list", "--limit", "0"}).exitCode, 0);  // items are not looked at once the limit is met
}

const std::string SCHEMA = "zri:ostrel:schema::realm:com.example:weather:1.0.0";
const std::string BUNDLE = "zri:ostrel:artifact::realm:com.example:weather_v1_ds:1.0.0";

std::string schemaAnswer(const std::string& type, const std::string& extra) {
    return R"({"schema":{"artifactId":"weather","groupId":"com.example","zri":")" + SCHEMA +
           R"(","name":"Weather","summary":"Observations","version":"1.0.0","type":")" + type +
           R"(","created":"2024-07-01T12:00:00.250Z"})" + extra + "}";
}

class SchemaShow : public SchemaCommandsFixture {
protected:
    CommandRun show(const std::string& answer, const std::vector<std::string>& flags = {}) {
        platform().on("GET", ARTIFACT + "/schema/" + "zri%3Aostrel%3Aschema%3A%3Arealm%3Acom.example%3Aweather%3A1.0.0",
                      support::Reply::json(answer));
        std::vector<std::string> args = {"schema", "show", SCHEMA};
        args.insert(args.end(), flags.begin(), flags.end());
        return run(args);
    }
    static std::string head(const std::string& type) {
        return "Details of the Weather schema:\n" + label("schema version ") + "1.0.0\n" + label("artifact ID") +
               "weather\n" + label("group ID") + "com.example\n" + label("type") + type + "\n" + label("summary") +
               "Observations\n\n";
    }
};

TEST_F(SchemaShow, JsonSchemaInEveryFormat) {
    const std::string answer = schemaAnswer(
        "json",
        R"(,"artifacts":[{"zri":")" + BUNDLE + R"(","artifactId":"weather_v1_ds"}],)"
        R"("schemaValidationResults":[{"module":"json","jsonSyntax":true,"jsonSchema":false},{"module":"ds","packageConsistency":true}],)"
        R"("variants":[{"id":"ds","url":"/artifact/)" +
            BUNDLE + R"(/weather.zip"},{"id":"doc","url":"https://docs.example/weather"}])");
    const auto verbose = show(answer);
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    using ostrel::platform::cli::ConsoleFormatHelper;
    const auto cell = [](const std::string& value, int width) { return ConsoleFormatHelper::padRight(value + " ", width); };
    EXPECT_EQ(verbose.out, head("json") + "Schema validation results: \n" +
                               boldText(ConsoleFormatHelper::padRight("module", 15) +
                                        ConsoleFormatHelper::padRight("JSON syntax", 30) + "JSON schema") +
                               "\n" + cell("json", 15) + cell("true", 30) + "false" + "\n" + cell("ds", 15) +
                               cell("false", 30) + "false" + "\n\n" + "Artifacts:\n" + zriText(BUNDLE) + "\n" +
                               zriText(BUNDLE) + "\n\n" + "Documentation: https://docs.example/weather\n");
    EXPECT_EQ(show(answer, {"--quiet"}).out, "Weather\n");
    EXPECT_EQ(boost::json::parse(show(answer, {"--json"}).out),
              boost::json::parse(R"({"artifactId":"weather","groupId":"com.example","zri":")" + SCHEMA +
                                 R"(","name":"Weather","summary":"Observations","version":"1.0.0","type":"JSON",)"
                                 R"("created":"2024-07-01T12:00:00.250Z","artifacts":[{"zri":")" + BUNDLE +
                                 R"(","artifactId":"weather_v1_ds"}],"schemaValidationResults":[)"
                                 R"({"module":"JSON","jsonSyntax":true,"jsonSchema":false},{"module":"DS","packageConsistency":true}],)"
                                 R"("variants":[{"id":"ds","url":"/artifact/)" +
                                 BUNDLE + R"(/weather.zip"},{"id":"doc","url":"https://docs.example/weather"}]})"));
}

TEST_F(SchemaShow, ProtoTableAndLeftOutSections) {
    using ostrel::platform::cli::ConsoleFormatHelper;
    const auto verbose = show(schemaAnswer(
        "proto", R"(,"artifacts":[],"schemaValidationResults":[{"module":"ds","packageConsistency":true},{"module":"DS"}],)"
                 R"("variants":[{"id":"ds","url":"/artifact/)" + BUNDLE + R"(/w.zip"},{"id":"doc","url":"docs/w.html"}])"));
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    const auto pad = [](const std::string& value, int width) { return ConsoleFormatHelper::padRight(value, width); };
    const std::string header = boldText(pad("module", 15) + pad("backwards compatibility", 30) + pad("file extension", 20) +
                                        pad("google style", 20) + pad("major version in package", 30) +
                                        "package consistency");
    const std::string falses = pad("false ", 30) + pad("false ", 20) + pad("false ", 20) + pad("false ", 30);
    // No artifacts: no "Artifacts:" section although there is a "ds" variant; the "doc" url is no web address.
    EXPECT_EQ(verbose.out, head("proto") + "Schema validation results: \n" + header + "\n" + pad("ds ", 15) + falses +
                               "true\n" + pad("null ", 15) + falses + "false\n\n\n");
}

TEST_F(SchemaShow, BrokenAnswersGiveMessages) {
    const auto noSchema = show(R"({"variants":[]})");
    EXPECT_EQ(noSchema.exitCode, 3);
    EXPECT_THAT(noSchema.err, HasSubstr("holds no schema"));
    const auto shortUrl = show(schemaAnswer("json", R"(,"artifacts":[{"zri":"z"}],"variants":[{"id":"ds","url":"a/b"}])"));
    EXPECT_EQ(shortUrl.exitCode, 3);
    EXPECT_THAT(shortUrl.err, HasSubstr("The data store bundle variant's url \"a/b\" names no artifact"));
    // Show finds "ds" in exact letters only.
    EXPECT_EQ(show(schemaAnswer("json", R"(,"artifacts":[{"zri":"z"}],"variants":[{"id":"DS","url":"a"}])")).exitCode, 0);
}

}  // namespace

}  // namespace schema_list_show_test
