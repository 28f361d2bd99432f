// The service information records: read from answers, written back, text forms and hash codes.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "base/json/JsonRecords.h"
#include "platform/cli/aaa/project/management/model/ServiceInformation.h"
#include "platform/cli/commands/api/service/ServiceInformationProvider.h"

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::aaa::project::management::model;
using commands::api::service::ServiceInformationProvider;
using records::hashCode;
using records::text;

TEST(ServiceInformationRecords, ReadAndWrittenBack) {
    struct Case {
        std::string answer;
        std::string written;
    };
    for (const auto& c : std::vector<Case>{
             // Without items, or with an empty list: a page without items.
             {R"({"limit":5,"total":0})", R"({"limit":5,"total":0,"items":[]})"},
             {R"({"limit":5,"total":0,"items":[]})", R"({"limit":5,"total":0,"items":[]})"},
             {R"({"limit":1,"pageToken":"n","total":3,"items":[{"serviceId":"S","more":{"x":1}}]})",
              R"({"limit":1,"pageToken":"n","total":3,"items":[{"serviceId":"S"}]})"},
             {R"({"items":[{"serviceId":"S","allowedActions":[{"action":"read"}]}]})",
              R"({"items":[{"serviceId":"S","allowedActions":[{"action":"read"}]}]})"},
             {R"({"limit":null,"items":null})", R"({})"},
         }) {
        const auto page = base::json::readRecord<ServiceInformationWithPageToken>(c.answer);
        EXPECT_EQ(boost::json::parse(base::json::writeRecord(page, false)), boost::json::parse(c.written)) << c.answer;
    }
    const auto page = base::json::readRecord<ServiceInformationWithPageToken>(
        R"({"items":[{"serviceId":"S","allowedActions":[{"action":"read"}]}]})");
    EXPECT_FALSE(page.items->front().allowedActions->front().resourceRequired.has_value());
    EXPECT_FALSE(page.pageToken.has_value());
    EXPECT_THROW(base::json::readRecord<ServiceInformationWithPageToken>(R"({"limit":"many"})"), std::exception);
    EXPECT_EQ(base::json::readRecord<ServiceActionsList>(R"({"allowedActions":["a","b"],"x":2})").allowedActions,
              (std::vector<std::string>{"a", "b"}));
}

TEST(ServiceInformationRecords, TextFormsAndHashCodes) {
    EXPECT_EQ(text(ServiceInformationWithPageToken{}),
              "class ServiceInformationWithPageToken {\n"
              "    limit: null\n"
              "    pageToken: null\n"
              "    total: null\n"
              "    items: []\n"
              "}");
    // 31^4 with the empty list counting 1.
    EXPECT_EQ(hashCode(ServiceInformationWithPageToken{}), 923522);
    EXPECT_EQ(hashCode(ServiceInformation{}), 923521);
    EXPECT_EQ(hashCode(ServiceActionsList{}), 31);
    EXPECT_EQ(text(ServiceInformationAllowedActions{"read", true}),
              "class ServiceInformationAllowedActions {\n"
              "    action: read\n"
              "    resourceRequired: true\n"
              "}");
    EXPECT_EQ(text(ServiceInformation{"S", std::nullopt, std::nullopt, std::vector<std::string>{"catalog"}}),
              "class ServiceInformation {\n"
              "    serviceId: S\n"
              "    serviceIdAlias: null\n"
              "    allowedActions: null\n"
              "    resourceTypes: [catalog]\n"
              "}");
    EXPECT_EQ(ServiceInformation{"S"}, ServiceInformation{"S"});
    EXPECT_NE(hashCode(ServiceInformation{"S"}), hashCode(ServiceInformation{"T"}));
}

TEST(ServiceInformationRecords, PrintedKeyOrder) {
    const auto record = base::json::readRecord<ServiceInformation>(
        R"({"serviceId":"S","serviceIdAlias":"a","allowedActions":[{"resourceRequired":false,"action":"x"}],)"
        R"("resourceTypes":["t"]})");
    const auto object = ServiceInformationProvider::toJSON(record);
    std::vector<std::string> keys;
    for (const auto& member : object) keys.emplace_back(member.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"resourceTypes", "serviceIdAlias", "allowedActions", "serviceId"}));
    const auto& action = object.at("allowedActions").as_array().front().as_object();
    EXPECT_EQ(action.begin()->key(), "action");
    // Absent values are left out.
    EXPECT_EQ(ServiceInformationProvider::toJSON(ServiceInformation{"S"}).size(), 1u);
}

}  // namespace
