// The admin interface against the scripted platform: catalog, layer and subscription changes followed to their end
// state on virtual time, the configuration wait after a creation, the cache drops, and the blocking layer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FacadeFixture.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/client/facade/stddsl/AdminApi.h"

namespace ostrel::platform::data::client::facade {
namespace {

using support::RecordedRequest;
using support::Reply;

// Exercises AdminApi by putting HTTP answers on a fake server, starting a call, letting virtual
// time run until the future settles, and then comparing result, requests, log texts and dropped
// ZRIs. A catalog change is answered with an href, which the api polls until the status ends; a
// creation then also reads the configuration behind the link in that status. script() supplies
// successive answers and keeps the time of each call, while the callback installed by rebuild()
// collects the ZRIs that drops() returns. A test that alters services.settings calls rebuild()
// before its next request. The last tests put the blocking wrapper on top of the same admin
// object.
const std::string Config = "/config/v1";
const std::string Catalogs = Config + "/catalogs";
const std::string Demo = Catalogs + "/zri:ostrel:data:::demo";

// The id is pasted in unescaped and also ends the ZRI, so "fresh" yields zri:ostrel:data:::fresh,
// the value that a creation is expected to return.
std::string catalogDoc(const std::string& id) {
    return R"({"version":3,"zri":"zri:ostrel:data:::)" + id + R"(","id":")" + id +
           R"(","name":"N","summary":"S","description":"D","created":"2021-03-04T05:06:07Z","layers":[]})";
}

// An empty href leaves out the whole item object instead of sending an empty link. That form is
// enough to finish an update or a deletion, but a creation that ends with it fails, because it has
// no configuration to read.
std::string status(const std::string& state, const std::string& href = "") {
    if (href.empty()) return R"({"status":")" + state + R"("})";
    return R"({"status":")" + state + R"(","item":{"href":")" + href + R"("}})";
}

// The zri stays unset here. A creation refuses a configuration that has one and an update refuses
// one without, so update tests must assign it afterwards.
model::WritableCatalogConfiguration writable(const std::string& id) {
    model::WritableCatalogConfiguration w;
    w.id = id;
    w.name = "N";
    w.summary = "S";
    w.description = "D";
    return w;
}

// The values are positional and must keep the order in which the struct declares its fields. Only
// the name varies between tests, since it is what subscribe() checks before it sends anything.
model::WritableSubscriptionConfiguration subscription(const std::string& name) {
    return model::WritableSubscriptionConfiguration{name,
                                                    std::nullopt,
                                                    zri::ZRI::fromString("zri:ostrel:data:::a"),
                                                    "l",
                                                    zri::ZRI::fromString("zri:ostrel:data:::b"),
                                                    "m",
                                                    {}};
}

// Answers the scripted texts in turn (the last one again when they run out) and notes the virtual time of each call.
struct Script {
    // Not owned: it points to the fixture's clock, which must outlive any handler that still holds
    // this script.
    base::runtime::ManualClock* clock;
    // Must hold at least one reply, because next() falls back to the index size() - 1.
    std::vector<Reply> replies;
    // Guards times, which the server's handler appends to while the test may be reading it through
    // calls() or pauses().
    std::mutex mutex;
    std::vector<base::runtime::SteadyTime> times;

    Reply next() {
        std::lock_guard lock(mutex);
        times.push_back(clock->now());
        // The call just noted gives the zero-based index. With four replies the fourth call has n
        // = 3 and takes the last one; a fifth has n = 4 and gets that same reply again.
        std::size_t n = times.size() - 1;
        return replies[n < replies.size() ? n : replies.size() - 1];
    }
    std::size_t calls() {
        std::lock_guard lock(mutex);
        return times.size();
    }
    // The pauses between the starts of consecutive calls, in milliseconds.
    std::vector<long> pauses() {
        std::lock_guard lock(mutex);
        std::vector<long> out;
        // Starts at the second call, so four calls give three pauses, and no call or a single one
        // gives an empty list.
        for (std::size_t i = 1; i < times.size(); ++i) {
            out.push_back(static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(times[i] - times[i - 1]).count()));
        }
        return out;
    }
};

// Virtual time moves on only to the timers due within this bound (the polls' pauses and their soft limits), never while
// a request is on the wire: the schedules below are exact on any machine.
constexpr std::chrono::seconds Timers{10};

struct AdminApiTest : testing::FacadeFixture {
    std::vector<std::string> invalidated;
    // Guards invalidated, so that the callback may run on another thread than the one that asks
    // for drops().
    std::mutex invalidatedMutex;
    std::shared_ptr<AdminApi> admin;

    void SetUp() override {
        FacadeFixture::SetUp();
        // These must be set before rebuild() creates the api. The interval is the ceiling for the
        // growing pauses between status polls, the second value limits the wait for a readable
        // configuration, and the third limits the wait for a status.
        services.settings.configStatusPollInterval = FiniteDuration::seconds(1);
        services.settings.awaitPermissionsOnCreationTimeout = FiniteDuration::seconds(5);
        services.settings.configStatusPollTimeout = FiniteDuration::seconds(30);
        rebuild();
    }

    // Replaces the api with one built from the current settings. The callback captures this, so
    // the api must not call it after the fixture is gone. Drops noted earlier stay in the list,
    // because invalidated is not cleared.
    void rebuild() {
        admin = AdminApiImpl::create(
            services, Settings{},
            [this](const zri::ZRI& z) {
                std::lock_guard lock(invalidatedMutex);
                invalidated.push_back(z.toString());
            },
            logs.logger);
    }

    std::vector<std::string> drops() {
        std::lock_guard lock(invalidatedMutex);
        return invalidated;
    }

    // Registering a method and path again replaces the earlier handler, which several tests rely
    // on to change an answer halfway. The handler shares ownership of the script, so a caller may
    // ignore the returned pointer and the replies still live as long as the handler does.
    std::shared_ptr<Script> script(const std::string& method, const std::string& path, std::vector<Reply> replies) {
        auto s = std::make_shared<Script>();
        s->clock = clock.get();
        s->replies = std::move(replies);
        fake.on(method, path, [s](const RecordedRequest&) { return s->next(); });
        return s;
    }

    // Gives an absolute address on the fake server, the form in which the scripted answers hand
    // out their status and result links.
    std::string link(const std::string& path) const { return fake.url() + path; }

    // Runs the future to its end and turns its exception into text. Success yields "no failure",
    // so a comparison with an expected message fails readably. The future is a copy sharing its
    // state with the caller's, which can still call get() afterwards. Tests whose calls pause
    // between polls run driveTimers on the same future first.
    template <class T>
    std::string failure(base::runtime::Future<T> f) {
        drive(f);
        try {
            f.get();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }
};

TEST_F(AdminApiTest, CreateWaitsForTheStatusThenForTheConfigurationThroughRefusals) {
    fake.on("POST", Catalogs, Reply::json(R"({"href":")" + link("/status/c1") + R"("})", 202));
    // Polls fall at 0, 100, 600 and 1600 ms. Five times 100 gives the second pause of 500; five
    // times 500 would be 2500, which the one second interval cuts to 1000. Only the fourth answer
    // carries the link to the configuration.
    auto statusPolls = script("GET", "/status/c1",
                              {Reply::json(status("pending")), Reply::json(status("pending")),
                               Reply::json(status("pending")), Reply::json(status("success", link("/result/c1")))});
    // A 403 counts as permissions that have not taken effect yet, so the read is repeated. The
    // third answer is the only one in this test that contains the new ZRI, which is why the
    // creation can't finish before it.
    auto reads =
        script("GET", "/result/c1", {Reply::json("no", 403), Reply::json("no", 403), Reply::json(catalogDoc("fresh"))});

    auto created = driveTimers(admin->createCatalog(writable("fresh")), Timers);
    EXPECT_EQ(created.get().toString(), "zri:ostrel:data:::fresh");
    EXPECT_EQ(statusPolls->calls(), 4u);
    EXPECT_EQ(reads->calls(), 3u);
    // Status polls from 100 ms, growing fivefold up to the interval (1 s).
    EXPECT_EQ(statusPolls->pauses(), (std::vector<long>{100, 500, 1000}));
    // One drop for the whole creation, however many polls and reads it took, and under the ZRI
    // learned from the configuration.
    EXPECT_EQ(drops(), std::vector<std::string>{"zri:ostrel:data:::fresh"});
    EXPECT_TRUE(logs.has("creating catalog fresh on status url '" + link("/status/c1") + "'"));
    EXPECT_TRUE(logs.has("creating catalog fresh status is pending"));
    EXPECT_TRUE(logs.has("creating catalog fresh completed with success"));
    EXPECT_TRUE(logs.has("polling catalog configuration fresh has failed, permissions may not be effective yet"));
    EXPECT_TRUE(logs.has("catalog fresh created with ZRI zri:ostrel:data:::fresh"));
}

TEST_F(AdminApiTest, CreateChecksTheIdFirstThenRefusesAGivenZriBeforeAnyRequest) {
    // The id is valid here, so the given ZRI is the only reason left to refuse the call. The
    // exception leaves createCatalog itself and not a future, hence no driving.
    auto withZri = writable("fresh");
    withZri.zri = zri::ZRI::fromString("zri:ostrel:data:::fresh");
    try {
        admin->createCatalog(withZri);
        ADD_FAILURE() << "no failure";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "ZRI can not be defined during Catalog creation, it will be automatically generated by the "
                     "server.");
    }
    // This copy breaks both rules at once: the ZRI is still set and the id is "A". That the
    // message speaks of the id shows which check comes first.
    auto bad = withZri;
    bad.id = "A";
    try {
        admin->createCatalog(bad);
        ADD_FAILURE() << "no failure";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("requirement failed: "), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Catalog ID"), std::string::npos) << e.what();
    }
    EXPECT_EQ(fake.count("POST", Catalogs), 0u);
}

TEST_F(AdminApiTest, StatusOutcomesThatFailTheWait) {
    struct Case {
        std::string answer;
        std::string message;
    };
    const std::string h = link("/status/s");
    // The words are compared with exact case, so "Pending" and "SUCCESS" are unknown and end the
    // wait at once, unlike "pending" and "success". The first case succeeds on the server but
    // lacks the link that a creation needs.
    const std::vector<Case> cases = {
        {status("success"),
         "Catalog was created with success return no href to access it at "
         "StatusResponse(success,None), status url " +
             h},
        {status("failure"), "Failed to get token status on " + h},
        {status("Pending"), "Token url " + h + " return a unknown status Pending"},
        {status("SUCCESS"), "Token url " + h + " return a unknown status SUCCESS"},
    };
    fake.on("POST", Catalogs, Reply::json(R"({"href":")" + h + R"("})", 202));
    for (const auto& c : cases) {
        // Replaces the answer of the previous case. Each of these answers ends the wait at the
        // first poll, so no virtual time has to pass.
        fake.on("GET", "/status/s", Reply::json(c.answer));
        EXPECT_EQ(failure(admin->createCatalog(writable("fresh"))), c.message) << c.answer;
    }
    EXPECT_TRUE(logs.has("creating catalog fresh returned an unknown status 'Pending' on " + h));
    EXPECT_TRUE(logs.has("creating catalog fresh failed with an unknown exception"));
    EXPECT_TRUE(drops().empty());  // a creation that fails leaves the cache alone
}

TEST_F(AdminApiTest, AStatusThatStaysPendingIsReportedAsATimeOut) {
    // Polls at 0, 0.1, 0.6, 1.6, 2.6 and 3.6 s all start within four seconds, so another one is
    // scheduled after each. The one at 4.6 s is still pending and ends the wait. The message names
    // the limit, not the time that really went by.
    services.settings.configStatusPollTimeout = FiniteDuration::seconds(4);
    rebuild();
    fake.on("DELETE", Demo, Reply::json(R"({"href":")" + link("/status/d") + R"("})", 202));
    auto polls = script("GET", "/status/d", {Reply::json(status("pending"))});
    auto f = admin->deleteCatalog(catalog);
    // Moves the clock through the pauses between polls until the future has settled; failure()
    // below then only collects the message.
    driveTimers(f, Timers);
    auto message = failure(f);
    EXPECT_EQ(message,
              "deleting catalog zri:ostrel:data:::demo is still pending after 4 seconds "
              "(config.status-poll-timeout), status url " +
                  link("/status/d"));
    // 0, 0.1, 0.6, 1.6, 2.6, 3.6 and the poll after the deadline, at 4.6 s.
    EXPECT_EQ(polls->calls(), 7u);
    EXPECT_EQ(drops(), std::vector<std::string>{"zri:ostrel:data:::demo"});  // dropped once the change was accepted
}

TEST_F(AdminApiTest, TheConfigurationWaitEndsOnAnythingButARefusalAndGivesUpAfterTheSoftLimit) {
    fake.on("POST", Catalogs, Reply::json(R"({"href":")" + link("/status/c") + R"("})", 202));
    fake.on("GET", "/status/c", Reply::json(status("success", link("/result/c"))));

    // A 404 is no sign of permissions on their way, so the first read is also the last, and its
    // status must show up in the message.
    auto missing = script("GET", "/result/c", {Reply::json("gone", 404)});
    auto message = failure(admin->createCatalog(writable("fresh")));
    EXPECT_EQ(missing->calls(), 1u);
    EXPECT_NE(message.find("404"), std::string::npos) << message;

    // Half a second off the whole-second reads, so that no read falls exactly on the limit. Reads
    // start at 0, 1, 2, 3, 4 and 5 s; the sixth is past 4.5 s and its refusal is final.
    services.settings.awaitPermissionsOnCreationTimeout = FiniteDuration::millis(4500);
    rebuild();
    auto refused = script("GET", "/result/c", {Reply::json("no", 403)});
    auto f = admin->createCatalog(writable("fresh"));
    driveTimers(f, Timers);
    try {
        f.get();
        ADD_FAILURE() << "no failure";
    } catch (const DataClientException& e) {
        // The failure is the last refusal itself.
        try {
            // The cause is held as an exception pointer, so it has to be rethrown before its type
            // and status code can be examined. A cause of another type would escape both handlers
            // and fail the test.
            std::rethrow_exception(e.cause());
        } catch (const HttpStatusException& s) {
            EXPECT_EQ(s.statusCode(), 403);
        }
    }
    // Reads every second; the one that starts past the soft limit (4.5 s) is the last.
    EXPECT_EQ(refused->calls(), 6u);
    EXPECT_TRUE(logs.has("Run out of retries for polling catalog configuration fresh after 6 attempt(s)"));
}

TEST_F(AdminApiTest, UpdateAndLayerChangesDropTheCatalogOnceAccepted) {
    const std::string h = link("/status/u");
    fake.on("PUT", Demo, Reply::json(R"({"href":")" + h + R"("})"));
    fake.on("PATCH", Demo + "/layers/l1", Reply::json(R"({"href":")" + h + R"("})"));
    fake.on("DELETE", Demo + "/layers/l1", Reply::json(R"({"href":")" + h + R"("})"));
    // The three changes share this status. It has no item, which is enough here, because the ZRI
    // is already known and nothing is read after the success.
    fake.on("GET", "/status/u", Reply::json(status("success")));

    // An update takes the catalog to change from the ZRI in the configuration, so one without it
    // is refused by the call itself, before a future exists.
    auto noZri = writable("demo");
    try {
        admin->updateConfiguration(noZri);
        ADD_FAILURE() << "no failure";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "ZRI not specified for demo. WritableCatalogConfiguration for updates must be generated from a "
                     "already existent CatalogConfiguration.");
    }
    auto update = writable("demo");
    update.zri = catalog;
    drive(admin->updateConfiguration(update)).get();
    drive(admin->updateLayer(catalog, "l1", model::UpdatableLayer(model::UpdatableVersionLayer{}))).get();
    drive(admin->deleteLayer(catalog, "l1")).get();
    // One drop for each accepted change; the update refused above added none.
    EXPECT_EQ(drops().size(), 3u);
    EXPECT_TRUE(logs.has("updating layer l1 in catalog zri:ostrel:data:::demo completed with success"));
    EXPECT_TRUE(logs.has("deleting layer l1 from catalog zri:ostrel:data:::demo completed with success"));
}

TEST_F(AdminApiTest, RemovingAutomaticVersionDeletionReadsTheLinkAsAConfigurationWhenItIsNoStatus) {
    const std::string h = link("/status/avd");
    fake.on("DELETE", Demo + "/automaticVersionDeletion", Reply::json(R"({"href":")" + h + R"("})", 202));
    // The link leads straight to a catalog document, which has no status field. The api must take
    // that for the end of the change instead of failing on an unreadable status.
    fake.on("GET", "/status/avd", Reply::json(catalogDoc("demo")));
    drive(admin->removeAutomaticVersionDeletion(catalog)).get();
    // The same link is fetched twice: first to be read as a status, then again to be read as a
    // configuration.
    EXPECT_EQ(fake.count("GET", "/status/avd"), 2u);
    EXPECT_TRUE(logs.has("parsing as catalog configuration zri:ostrel:data:::demo"));
}

TEST_F(AdminApiTest, SubscriptionEndStates) {
    // Subscriptions answer with a token instead of an href. The api appends it to the subscription
    // status path, here /subscriptions/status/tok.
    fake.on("POST", Config + "/subscriptions", Reply::json(R"({"statusToken":"tok"})"));
    fake.on("DELETE", Config + "/subscriptions/zri:ostrel:data:::s1", Reply::json(R"({"statusToken":"tok"})"));
    struct Case {
        bool create;
        std::string answer;
        std::string outcome;  // the ZRI, "done", or the failure
    };
    // Which end state is good depends on the request: active completes a creation and fails a
    // removal, deleted does the reverse. The failure word is "failed" here, whereas catalog
    // changes use "failure", and case matters again, as "Active" shows.
    const std::vector<Case> cases = {
        {true, R"({"status":"active","subscriptionZri":"zri:ostrel:data:::s1"})", "zri:ostrel:data:::s1"},
        {true, R"({"status":"active"})",
         "subscription sub-one was created successfully but returned no zri to access it at "
         "SubscriptionStatusResponse(active,None), status token tok"},
        {true, R"({"status":"deleted"})", "failed to create subscription sub-one; status is deleted, status token tok"},
        {true, R"({"status":"failed"})", "Failed to get token status on tok"},
        {true, R"({"status":"Active"})", "Status request for token tok return an unknown status Active"},
        {false, R"({"status":"deleted"})", "done"},
        {false, R"({"status":"active"})",
         "failed to delete subscription zri:ostrel:data:::s1; status is active, status token tok"},
    };
    for (const auto& c : cases) {
        // A new script for each case starts again at its first reply. The leading pending answer
        // forces at least one pause, so the wait is tested along with the end state.
        script("GET", Config + "/subscriptions/status/tok",
               {Reply::json(R"({"status":"pending"})"), Reply::json(c.answer)});
        std::string got;
        if (c.create) {
            auto f = admin->subscribe(subscription("sub-one"));
            driveTimers(f, Timers);
            // The future has settled by now, so error() tells which way it went: a failure is
            // turned into its text, and a success gives the ZRI.
            got = f.error() ? failure(f) : f.get().toString();
        } else {
            auto f = admin->unsubscribe(zri::ZRI::fromString("zri:ostrel:data:::s1"));
            driveTimers(f, Timers);
            got = f.error() ? failure(f) : "done";
        }
        EXPECT_EQ(got, c.outcome) << c.answer;
    }
    EXPECT_TRUE(logs.has("subscription zri:ostrel:data:::s1 is deleted"));
    EXPECT_TRUE(drops().empty());  // subscriptions never touch the cache
    // The count includes the five creations above, so the check compares it before and after
    // instead of expecting zero. The name "x" is refused by subscribe() itself, and the number
    // stays the same.
    auto requestsBefore = fake.count("POST", Config + "/subscriptions");
    EXPECT_THROW(admin->subscribe(subscription("x")), std::invalid_argument);
    EXPECT_EQ(fake.count("POST", Config + "/subscriptions"), requestsBefore);
}

TEST_F(AdminApiTest, ReadsForwardTheConfigurationClient) {
    fake.on("HEAD", Demo, Reply::json(""));
    fake.on("GET", Demo, Reply::json(catalogDoc("demo")));
    // The listing has no token for a next page, so the source yields the single catalog and then
    // an empty optional, which marks its end.
    fake.on("GET", Catalogs, Reply::json(R"({"results":{"items":[)" + catalogDoc("demo") + "]}}"));
    fake.on("GET", Config + "/subscriptions", Reply::json(R"({"items":[]})"));
    EXPECT_TRUE(drive(admin->checkIfCatalogExists(catalog)).get());
    EXPECT_EQ(drive(admin->getConfiguration(catalog)).get().id, "demo");
    auto source = drive(admin->listCatalogs(model::ListCatalogsParams{})).get();
    ASSERT_TRUE(source->next().has_value());
    EXPECT_FALSE(source->next().has_value());
    EXPECT_TRUE(drive(admin->listSubscriptions()).get().empty());
    // For this check a 404 is an answer and not an error: the future completes with false.
    fake.on("HEAD", Demo, Reply::json("", 404));
    EXPECT_FALSE(drive(admin->checkIfCatalogExists(catalog)).get());
    EXPECT_TRUE(drops().empty());
}

TEST_F(AdminApiTest, TheSubscriptionListingFollowsTokensUntilTheLastPageAndRefusesARepeatedOne) {
    const std::string sub =
        R"({"subscriptionName":"s","subscriptionZri":"zri:ostrel:data:::s1","sourceCatalog":"zri:ostrel:data:::a",)"
        R"("sourceLayer":"l","destinationCatalog":"zri:ostrel:data:::b","destinationLayer":"m",)"
        R"("owner":{"organisation":{"id":"o"},"creator":{"id":"c"}},"version":1,"created":"2021-01-01T00:00:00Z",)"
        R"("updated":"2021-01-01T00:00:00Z","status":{"state":"active"},"interactiveMapSubscription":{"type":"perFeature"}})";
    const std::string path = Config + "/subscriptions";
    // The middle page is empty but has a token, so an empty page must not end the listing; only a
    // missing token does. The pages add up to 1 + 0 + 1 = 2 subscriptions.
    script("GET", path,
           {Reply::json(R"({"items":[)" + sub + R"(],"nextPageToken":"p2"})"),
            Reply::json(R"({"items":[],"nextPageToken":"p3"})"), Reply::json(R"({"items":[)" + sub + "]}")});
    EXPECT_EQ(drive(admin->listSubscriptions(5)).get().size(), 2u);
    EXPECT_EQ(fake.count("GET", path), 3u);

    // A server that hands out a token it handed out before would be followed for ever.
    script("GET", path,
           {Reply::json(R"({"items":[)" + sub + R"(],"nextPageToken":"p2"})"),
            Reply::json(R"({"items":[],"nextPageToken":"p3"})"), Reply::json(R"({"items":[],"nextPageToken":"p2"})")});
    EXPECT_EQ(failure(admin->listSubscriptions()),
              "Request class com.ostrel.platform.data.client.service.config.ListSubscriptions failed: the next page "
              "token p2 names a page already read");

    struct Case {
        int status;
        std::string message;
    };
    // A 404 has a type of its own and its body becomes the whole message. A 403 gets the general
    // text, with the request class, the status and the body.
    for (const Case& c : std::vector<Case>{
             {404, "no subscriptions here"},
             {403,
              "Request class com.ostrel.platform.data.client.service.config.ListSubscriptions failed with "
              "unexpected status code 403 Forbidden. Status Code: 403 Forbidden, Body: no"}}) {
        fake.on("GET", path, Reply::json(c.status == 404 ? "no subscriptions here" : "no", c.status));
        auto f = admin->listSubscriptions();
        EXPECT_EQ(failure(f), c.message);
        if (c.status == 404) {
            EXPECT_THROW(f.get(), NotFoundException);
        }
    }
    // A body that can't be parsed, sent with a good status, is reported by the request class
    // alone, without status or body.
    fake.on("GET", path, Reply::json("not json"));
    EXPECT_EQ(failure(admin->listSubscriptions()),
              "Request class com.ostrel.platform.data.client.service.config.ListSubscriptions failed");
}

// The blocking layer: the call waits on the caller's thread while the test moves virtual time on.
struct StdAdminApiTest : AdminApiTest {};

TEST_F(StdAdminApiTest, CatalogChangesDropTheCacheBeforeTheFirstRequestAndWaitForTheEnd) {
    std::vector<std::string> order;
    std::mutex orderMutex;
    auto note = [&](const std::string& what) {
        std::lock_guard lock(orderMutex);
        order.push_back(what);
    };
    // This callback belongs to the blocking wrapper. The admin object beneath keeps the callback
    // from rebuild(), which writes to invalidated, so order holds the wrapper's drops only.
    stddsl::AdminApiImpl blockingAdmin(admin, ctx, [&](const zri::ZRI& z) { note("drop " + z.toString()); });
    const std::string h = link("/status/x");
    // Builds a handler that notes its name when the request arrives. h and what are copied into
    // it, because the handler runs long after this call and its parameter are gone.
    auto accepted = [&, h](const std::string& what) {
        return [&, h, what](const RecordedRequest&) {
            note(what);
            return Reply::json(R"({"href":")" + h + R"("})");
        };
    };
    fake.on("DELETE", Demo, accepted("delete"));
    fake.on("DELETE", Demo + "/layers/l1", accepted("delete layer"));
    fake.on("PUT", Demo, accepted("update"));
    fake.on("GET", "/status/x", Reply::json(status("success")));

    blocking([&] { blockingAdmin.deleteCatalog(catalog); });
    blocking([&] { blockingAdmin.deleteLayer(catalog, "l1"); });
    auto update = writable("demo");
    update.zri = catalog;
    blocking([&] { blockingAdmin.updateConfiguration(update); });
    std::lock_guard lock(orderMutex);
    // In each pair the drop stands before the request. Noting both in one list under one mutex is
    // what makes their order visible.
    EXPECT_EQ(order, (std::vector<std::string>{"drop zri:ostrel:data:::demo", "delete", "drop zri:ostrel:data:::demo",
                                               "delete layer", "drop zri:ostrel:data:::demo", "update"}));
}

TEST_F(StdAdminApiTest, FailuresAndValuesComeBackOnTheCallersThread) {
    stddsl::AdminApiImpl blockingAdmin(admin, ctx, {});
    fake.on("HEAD", Demo, Reply::json("", 404));
    fake.on("GET", Config + "/subscriptions", Reply::json(R"({"items":[]})"));
    EXPECT_FALSE(blocking([&] { return blockingAdmin.checkIfCatalogExists(catalog); }));
    EXPECT_TRUE(blocking([&] { return blockingAdmin.listSubscriptions(std::nullopt); }).empty());
    fake.on("POST", Catalogs, Reply::json(R"({"href":")" + link("/status/f") + R"("})", 202));
    fake.on("GET", "/status/f", Reply::json(status("failure")));
    // The failed status settles the future beneath, and the wrapper throws that failure out of the
    // blocking call, where blocking() passes it on to the test.
    EXPECT_THROW(blocking([&] { return blockingAdmin.createCatalog(writable("fresh")); }), DataClientException);
}

}  // namespace
}  // namespace ostrel::platform::data::client::facade
