// DataCommandUtil: the permission-failure mapping, the version to read, the layer type and the existence check,
// the last three through the real data client against the fake platform.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "CatalogCommandFixture.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/exception/ResourceNotFoundException.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/facade/QueryApi.h"

namespace data_command_util_test {

namespace {

using namespace qev::test::catalogcommands;
using ostrel::platform::cli::DataClientSettingsHelper;
using ostrel::platform::cli::ResourceNotFoundException;
using ostrel::platform::cli::apiclient::CliServiceException;
using ostrel::platform::cli::commands::catalog::DataCommandUtil;
using ostrel::platform::data::client::HttpStatusException;
using ostrel::platform::data::client::model::LayerTypeName;
using qev::test::CommandRun;
using ::testing::HasSubstr;

// The failure as a caller hands it over: the root wrapped once.
template <class Root>
std::exception_ptr wrapped(const Root& root) {
    try {
        try {
            throw root;
        } catch (...) {
            std::throw_with_nested(std::runtime_error("wait failed"));
        }
    } catch (...) {
        return std::current_exception();
    }
}

TEST(DataCommandUtilPermissions, MapsOnlyTheRefusalsOfEachClientFamily) {
    const std::string authorization = "These credentials do not authorize access to the resource " + ZRI;
    struct Case {
        std::string name;
        std::exception_ptr failure;
        std::string message;
    };
    for (const auto& c : std::vector<Case>{
             {"data client 403", wrapped(HttpStatusException(403, "forbidden")), authorization},
             {"data client 401", wrapped(HttpStatusException(401, "unauthorized")), "Own text"},
             {"REST client 401", wrapped(CliServiceException(401, "unauthorized", std::nullopt, "")), authorization},
             {"REST client 403", wrapped(CliServiceException(403, "forbidden", std::nullopt, "")), "Own text"},
             {"other", wrapped(std::runtime_error("boom")), "Own text"},
         }) {
        try {
            DataCommandUtil::checkPermissions("Own text", c.failure, ZRI);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
            // The caller's failure travels as the cause.
            try {
                std::rethrow_if_nested(e);
                ADD_FAILURE() << c.name << ": no cause";
            } catch (const std::runtime_error& cause) {
                EXPECT_STREQ(cause.what(), "wait failed") << c.name;
            }
        }
    }
}

TEST(DataCommandUtilConflicts, RecognisesA409OfEitherClient) {
    EXPECT_TRUE(DataCommandUtil::isConflict(wrapped(HttpStatusException(409, "conflict"))));
    EXPECT_TRUE(DataCommandUtil::isConflict(wrapped(CliServiceException(409, "conflict", std::nullopt, ""))));
    EXPECT_FALSE(DataCommandUtil::isConflict(wrapped(HttpStatusException(412, "precondition"))));
    EXPECT_FALSE(DataCommandUtil::isConflict(wrapped(std::runtime_error("409"))));
    EXPECT_TRUE(DataCommandUtil::convertLayersToWritableLayers({}).empty());
}

class DataCommandUtilClient : public CatalogCommandFixture {
protected:
    void TearDown() override {
        if (context_) context_->teardown();
    }
    ostrel::platform::cli::ExecutionContext& context() {
        if (!context_) context_ = harness_.context();
        return *context_;
    }
    std::unique_ptr<ostrel::platform::cli::ExecutionContext> context_;
};

TEST_F(DataCommandUtilClient, VersionToReadLayerTypeAndExistence) {
    const auto catalog = ostrel::zri::ZRI::fromString(ZRI);
    catalogExists(true);
    platform().on("GET", CATALOG_PATH, support::Reply::json(catalogDocument(ZRI, "c1", 3, TWO_LAYERS)));
    platform().on("GET", "/metadata/v1/versions/latest", support::Reply::json(R"({"version":7})"));
    auto& client = DataClientSettingsHelper::getDataClient(context());
    const auto settings = DataClientSettingsHelper::getSettings(context(), client);
    const auto query = client.queryApi(catalog, settings);

    struct Case {
        std::optional<std::int64_t> requested;
        std::int64_t version;
    };
    for (const auto& c : std::vector<Case>{{std::nullopt, 7}, {-1, 7}, {7, 7}, {0, 0}, {3, 3}}) {
        EXPECT_EQ(DataCommandUtil::getCatalogVersionToDownload(*query, catalog, c.requested), c.version);
    }
    try {
        DataCommandUtil::getCatalogVersionToDownload(*query, catalog, 8);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Catalog " + ZRI + " has no version 8");
    }
    platform().on("GET", "/metadata/v1/versions/latest", support::Reply::json("{}", 404));
    try {
        DataCommandUtil::getCatalogVersionToDownload(*query, catalog, 0);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Catalog " + ZRI + " has no versions yet");
    }

    EXPECT_EQ(DataCommandUtil::getLayerType(*query, "layer-a"), LayerTypeName::Versioned);
    EXPECT_EQ(DataCommandUtil::getLayerType(*query, "b"), LayerTypeName::ObjectStore);
    try {
        DataCommandUtil::getLayerType(*query, "Layer-A");
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "A layer Layer-A does not exist");
    }

    const auto admin = client.adminApi(settings);
    const ostrel::platform::cli::ConsoleFormatHelper plain(false);
    EXPECT_TRUE(DataCommandUtil::checkIfCatalogExists(*admin, catalog, plain));
    catalogExists(false);
    try {
        DataCommandUtil::checkIfCatalogExists(*admin, catalog, plain);
        ADD_FAILURE() << "no failure";
    } catch (const ResourceNotFoundException& e) {
        EXPECT_EQ(std::string(e.what()), "Catalog " + ZRI + " does not exist");
    }
}

}  // namespace

}  // namespace data_command_util_test
