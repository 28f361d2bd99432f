// The job and operation listings of a pipeline version in process against the scripted version-2 service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../PipelineFake.h"

namespace job_operation_listings_test {

namespace {

using namespace qev::test::pipeline;
using qev::test::CommandRun;

// The path of the version without its service prefix. Tests append "/jobs" to it and pass the
// result through v2.
const std::string VERSION = std::string("/pipelines/") + P1 + "/versions/" + V1;
const std::string J1 = "a1111111-2222-4333-8444-555555555555";
const std::string J2 = "b1111111-2222-4333-8444-555555555555";
const std::string J3 = "c1111111-2222-4333-8444-555555555555";

// Fills text up to width with spaces, so "ID" at 40 gets 38. A text that is already as long or
// longer comes back unchanged, which the size check ensures by keeping the unsigned subtraction
// from wrapping.
std::string pad(const std::string& text, std::size_t width) {
    return text + std::string(text.size() < width ? width - text.size() : 0, ' ');
}

// Supplies the scripted job list that both job tests read. Calling jobs again replaces the earlier
// answer, which lets one test move from a filled list to an empty one.
class JobOperationListings : public PipelineFake {
protected:
    void jobs(const std::string& answer) { platform().on("GET", v2(VERSION + "/jobs"), support::Reply::json(answer)); }
    // The answer holds J1 to J3 and a fourth job that has nothing but an ID. J3 has no state, and
    // only J1 states its high availability, so the listings also have to cope with absent fields.
    void threeJobs() {
        jobs(R"([{"id":")" + J1 + R"(","state":"running","executionMode":"on-demand","highAvailability":true},)" +
             R"({"id":")" + J2 + R"(","state":"completed","executionMode":"scheduled"},)" + R"({"id":")" + J3 +
             R"(","executionMode":"time-schedule"},{"id":"d1111111-2222-4333-8444-555555555555"}])");
    }
};

// Runs the listing over a filled and then an empty answer, in table, quiet and JSON form. The rows
// stay in the order in which the service sent them.
TEST_F(JobOperationListings, JobListKeepsTheServicesOrderWithScheduleWords) {
    threeJobs();
    const CommandRun listed = run({"pipeline", "version", "job", "list", P1, V1});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    // The schedule column translates the execution mode: on-demand becomes none, scheduled becomes
    // data-change, and time-schedule stays as it is. An absent mode or state leaves a cell of 40
    // spaces, so the columns still line up and the lines end in spaces.
    EXPECT_EQ(listed.out, pad("ID", 40) + pad("state", 40) + pad("schedule", 40) + "\n" + pad(J1, 40) +
                              pad("running", 40) + pad("none", 40) + "\n" + pad(J2, 40) + pad("completed", 40) +
                              pad("data-change", 40) + "\n" + pad(J3, 40) + pad("", 40) + pad("time-schedule", 40) +
                              "\n" + pad("d1111111-2222-4333-8444-555555555555", 40) + pad("", 40) + pad("", 40) +
                              "\n\nUse qev pipeline version job show <pipeline ID> <pipeline version ID> <pipeline "
                              "version job ID> to display more information about a pipeline version job\n");
    EXPECT_EQ(run({"pipeline", "version", "job", "list", P1, V1, "--quiet"}).out,
              J1 + "\n" + J2 + "\n" + J3 + "\nd1111111-2222-4333-8444-555555555555\n");
    jobs("[]");
    // An empty list keeps the header but loses the closing hint about "job show".
    EXPECT_EQ(run({"pipeline", "version", "job", "list", P1, V1}).out,
              pad("ID", 40) + pad("state", 40) + pad("schedule", 40) + "\n");
    EXPECT_EQ(run({"pipeline", "version", "job", "list", P1, V1, "--json"}).out, "{\"pipelineVersionJobs\": []}\n");
    expectFreshIdentifiers();
}

// Only the version's job list is scripted, so a single job has to be picked out of that list by
// its ID.
TEST_F(JobOperationListings, JobShowFindsTheJobAmongTheVersionsJobs) {
    threeJobs();
    const auto label = [](const std::string& text) { return pad(text, 40); };
    const CommandRun shown = run({"pipeline", "version", "job", "show", P1, V1, J1});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    // Absent fields still get their line, with the label and no value. Most labels carry a space
    // of their own, which counts toward the 40 characters.
    EXPECT_EQ(shown.out, "Details of the " + J1 + " job:\n" + label("created ") + "\n" + label("updated ") + "\n" +
                             label("state ") + "running\n" + label("logging URL ") + "\n" + label("pipeline UI URL ") +
                             "\n" + label("runtime credentials") + "\n" + label("highAvailability") + "true\n" +
                             label("schedule ") + "none\n");
    // The ID is typed with a capital D while the list has it in lower case, and the job is still
    // found.
    const CommandRun bare = run({"pipeline", "version", "job", "show", P1, V1, "D1111111-2222-4333-8444-555555555555"});
    EXPECT_EQ(bare.exitCode, 0) << bare.err;
    // This job has no execution mode and no high availability. The output therefore ends with
    // "false" as the default, and the schedule line is dropped entirely instead of being left
    // blank.
    EXPECT_TRUE(bare.out.ends_with(label("highAvailability") + "false\n")) << bare.out;
    // Quiet mode prints the state here, not the ID as in the listing.
    EXPECT_EQ(run({"pipeline", "version", "job", "show", P1, V1, J2, "--quiet"}).out, "completed\n");

    const CommandRun missing =
        run({"pipeline", "version", "job", "show", P1, V1, "E1111111-2222-4333-8444-555555555555"});
    EXPECT_EQ(missing.exitCode, 3);
    // The message shows the ID in lower case although it was typed with a capital E.
    EXPECT_EQ(missing.err, "ERROR: No job for version was found for ID e1111111-2222-4333-8444-555555555555\n");
    // Needed for the last check of this test, which expects no calls at all and would otherwise
    // see those of the runs above.
    platform().clearRecords();
    // The word "last" is refused as a version ID in the listing and as a job ID in show. Both fail
    // before a request is sent, unlike in the operation listing below, which accepts it.
    for (const auto& args : std::vector<std::vector<std::string>>{{"list", P1, "last"}, {"show", P1, V1, "last"}}) {
        std::vector<std::string> command{"pipeline", "version", "job"};
        command.insert(command.end(), args.begin(), args.end());
        EXPECT_EQ(run(command).exitCode, 3) << args[0];
    }
    EXPECT_TRUE(pipelineCalls().empty());
}

// The version is given as "last", and only the path with that word is scripted, so the listing
// works only if the word reaches the service unchanged.
TEST_F(JobOperationListings, OperationListIsNewestFirstAndSendsIdsAsTyped) {
    // The service sends J1, J2, J3. J2 has neither a state nor a creation time, which tests where
    // an operation without a date is placed.
    platform().on(
        "GET", v2(std::string("/pipelines/") + P1 + "/versions/last/operations"),
        support::Reply::json(R"([{"id":")" + J1 +
                             R"(","requestType":"activate","state":"succeeded",)"
                             R"("created":"2024-01-01T00:00:00Z"},{"id":")" +
                             J2 + R"(","requestType":"pause"},{"id":")" + J3 +
                             R"(","requestType":"cancel","state":"failed","created":"2024-02-01T00:00:00Z"}])"));
    const CommandRun listed = run({"pipeline", "version", "operation", "list", P1, "last"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    // Sorted by creation time with the latest first: J3 from February, then J1 from January, then
    // J2, which has no time and goes last.
    EXPECT_EQ(listed.out, "Pipeline version operations:\n\n" + pad("ID", 40) + pad("request type", 20) +
                              pad("state", 20) + pad("created", 30) + "\n" + pad(J3, 40) + pad("cancel", 20) +
                              pad("failed", 20) + pad("2024-02-01T00:00:00Z", 30) + "\n" + pad(J1, 40) +
                              pad("activate", 20) + pad("succeeded", 20) + pad("2024-01-01T00:00:00Z", 30) + "\n" +
                              pad(J2, 40) + pad("pause", 20) + pad("", 20) + pad("", 30) + "\n");
    EXPECT_EQ(run({"pipeline", "version", "operation", "list", P1, "last", "--quiet"}).out,
              J3 + "\n" + J1 + "\n" + J2 + "\n");
    const std::string json = run({"pipeline", "version", "operation", "list", P1, "last", "--json"}).out;
    // The JSON form follows the same order, checked by comparing the positions of the two IDs in
    // the text.
    EXPECT_LT(json.find(J3), json.find(J1));
    // Leaving out the version is a mistake in the arguments and ends with 1.
    EXPECT_EQ(run({"pipeline", "version", "operation", "list", P1}).exitCode, 1);
}

}  // namespace

}  // namespace job_operation_listings_test
