/*
 * Tests the adapters that turn a push publisher into something the caller pulls from: an iterator
 * over elements, or an input stream over byte chunks. ListPublisher stands at the producing end;
 * it delivers on the calling thread, only as far as request allows, and records the demand and the
 * cancelling for the tests to check. The last test puts a QueryPublisher over a real table in its
 * place. There the adapters must be gone before the database is closed, which is why they live in
 * inner blocks.
 */
#include <gtest/gtest.h>

#include "LocalDbTestSupport.h"
#include "platform/data/local/common/db/Streams.h"
#include "platform/data/local/dataservice/db/utils/PublisherConverters.h"

using namespace localdb_test;
using ds::utils::PublisherConverters;
using ostrel::platform::data::local::common::NoSuchElementException;
using Chunk = std::vector<std::byte>;

namespace {

// Delivers a fixed list as far as the demand allows, then ends or fails.
template <class T>
class ListPublisher : public db::Publisher<T> {
public:
    ListPublisher(std::vector<T> elements, bool failAtEnd = false, bool failBeforeSubscribe = false)
        : elements_(std::move(elements)), failAtEnd_(failAtEnd), failBeforeSubscribe_(failBeforeSubscribe) {}

    void subscribe(std::shared_ptr<db::Subscriber<T>> subscriber) override {
        // This failure reaches the subscriber without an onSubscribe before it, so the adapter has
        // to cope with an error while it holds no subscription.
        if (failBeforeSubscribe_) {
            subscriber->onError(std::make_exception_ptr(std::runtime_error("no start")));
            return;
        }
        auto subscription = std::make_shared<ListSubscription>(this, subscriber);
        subscriber->onSubscribe(subscription);
    }

    std::int64_t requested = 0;
    bool cancelled = false;

private:
    struct ListSubscription : db::Subscription {
        ListSubscription(ListPublisher* publisher, std::shared_ptr<db::Subscriber<T>> subscriber)
            : publisher(publisher), subscriber(std::move(subscriber)) {}
        void request(std::int64_t n) override {
            publisher->requested += n;
            // The end signal uses up a unit of demand too. With two elements, request(2) delivers
            // both and says nothing of the end; one more unit brings onComplete or onError.
            for (; n > 0 && !done; --n) {
                if (next < publisher->elements_.size()) {
                    // The index moves on before onNext runs, and done is set before the end
                    // signal, so a subscriber that calls request from inside a callback gets no
                    // element or end twice.
                    subscriber->onNext(publisher->elements_[next++]);
                    continue;
                }
                done = true;
                if (publisher->failAtEnd_) {
                    subscriber->onError(std::make_exception_ptr(std::runtime_error("producer failed")));
                } else {
                    subscriber->onComplete();
                }
            }
        }
        // Cancelling is only recorded; a later request would still deliver.
        void cancel() override { publisher->cancelled = true; }
        ListPublisher* publisher;
        std::shared_ptr<db::Subscriber<T>> subscriber;
        std::size_t next = 0;
        bool done = false;
    };

    std::vector<T> elements_;
    bool failAtEnd_;
    bool failBeforeSubscribe_;
};

Chunk bytes(std::initializer_list<int> values) {
    Chunk chunk;
    for (int v : values) chunk.push_back(static_cast<std::byte>(v));
    return chunk;
}

}  // namespace

TEST(IteratorAdapter, DemandAndEnd) {
    auto empty = std::make_shared<ListPublisher<int>>(std::vector<int>{});
    PublisherConverters::IteratorAdapter<int> none(empty, 8);
    EXPECT_FALSE(none.hasNext());
    try {
        none.next();
        FAIL();
    } catch (const NoSuchElementException& e) {
        EXPECT_STREQ(e.what(), "next called on empty iterator");
    }

    auto one = std::make_shared<ListPublisher<int>>(std::vector<int>{7});
    PublisherConverters::IteratorAdapter<int> single(one, 8);
    // The constructor itself asks for a whole batch, before the first hasNext. The one element and
    // the end take two of these 8 units.
    EXPECT_EQ(one->requested, 8);
    EXPECT_TRUE(single.hasNext());
    EXPECT_EQ(single.next(), 7);
    EXPECT_FALSE(single.hasNext());

    // A batch of 0 would never ask for an element, so it is refused.
    EXPECT_THROW(PublisherConverters::IteratorAdapter<int>(one, 0), std::invalid_argument);
}

TEST(IteratorAdapter, FailuresAndClose) {
    auto failing = std::make_shared<ListPublisher<int>>(std::vector<int>{1, 2}, true);
    PublisherConverters::IteratorAdapter<int> it(failing, 1);
    EXPECT_EQ(it.next(), 1);
    // The publisher fails only after it has delivered its last element, so 2 was already handed
    // over when the error came. The failure wins, and this call throws instead of returning 2.
    EXPECT_THROW(it.next(), std::runtime_error);
    EXPECT_FALSE(it.hasNext());

    auto early = std::make_shared<ListPublisher<int>>(std::vector<int>{}, false, true);
    try {
        // An error raised during subscribing comes out of the constructor, not out of the first
        // next.
        PublisherConverters::IteratorAdapter<int> never(early, 1);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no start");
    }

    auto many = std::make_shared<ListPublisher<int>>(std::vector<int>{1, 2, 3, 4});
    PublisherConverters::IteratorAdapter<int> closing(many, 2);
    EXPECT_EQ(closing.next(), 1);
    closing.close();
    EXPECT_TRUE(many->cancelled);
    // After close hasNext still says true here, so a loop that goes on runs into the exception of
    // next and does not end as if the data were complete.
    EXPECT_TRUE(closing.hasNext());
    try {
        closing.next();
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "requirement failed: next called on closed iterator");
    }
}

TEST(InputStreamAdapter, ChunksAndBytes) {
    auto chunks = [] {
        return std::make_shared<ListPublisher<Chunk>>(std::vector<Chunk>{bytes({1, 2, 255}), Chunk{}, bytes({4, 5})});
    };
    PublisherConverters::InputStreamAdapter blocks(chunks());
    EXPECT_EQ(blocks.available(), 0);
    std::byte buffer[10];
    std::vector<int> counts;
    // A read gives at most the rest of one chunk and does not fill the buffer from the next. The
    // empty chunk therefore reads as 0, and only -1 means the end.
    for (int n; (n = blocks.read(buffer, sizeof buffer, 0, 10)) != -1;) counts.push_back(n);
    EXPECT_EQ(counts, (std::vector<int>{3, 0, 2}));
    // Offset 8 plus length 5 is 13, beyond the 10 bytes of the buffer. The range is checked even
    // though the stream has ended.
    EXPECT_THROW(blocks.read(buffer, sizeof buffer, 8, 5), std::out_of_range);

    PublisherConverters::InputStreamAdapter single(chunks());
    std::vector<int> values;
    // Reading single bytes passes over the empty chunk, and the byte 255 comes back as 255, so it
    // cannot be mistaken for the -1 of the end.
    for (int b; (b = single.read()) != -1;) values.push_back(b);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 255, 4, 5}));
    EXPECT_EQ(single.read(), -1);

    PublisherConverters::InputStreamAdapter skipping(chunks());
    // Skipping crosses chunks: 1, 2 and 255 from the first, nothing from the empty one, then 4,
    // which leaves only 5.
    EXPECT_EQ(skipping.skip(4), 4);
    EXPECT_EQ(skipping.readAllBytes(), bytes({5}));
    EXPECT_EQ(skipping.skip(1), 0);

    PublisherConverters::InputStreamAdapter empty(std::make_shared<ListPublisher<Chunk>>(std::vector<Chunk>{}));
    EXPECT_EQ(empty.read(), -1);
}

TEST(QueryPublisher, StreamsRowsOfARealTable) {
    TempFolder folder;
    auto database = openFile(folder.file("stream.db"));
    exec(*database, "CREATE TABLE T (N INTEGER)");
    database->run<void>(db::transactionally<void>([](db::Connection& c) {
        for (int i = 0; i < 100; ++i) c.execute("INSERT INTO T VALUES (?)", {std::int64_t{i}});
    }));
    // The publisher is subscribed to again further down, and each subscription runs the query from
    // its first row.
    auto publisher = std::make_shared<db::QueryPublisher<std::int64_t>>(
        database->db(), "SELECT N FROM T WHERE N >= ? ORDER BY N", std::vector<db::Value>{std::int64_t{10}},
        [](SQLite::Statement& row) { return row.getColumn(0).getInt64(); });
    std::int64_t sum = 0, n = 0;
    {
        // With 90 rows and a batch of 8 the adapter has to renew its demand many times; a missed
        // renewal would show in the count and the sum.
        PublisherConverters::IteratorAdapter<std::int64_t> rows(publisher, 8);
        while (rows.hasNext()) {
            sum += rows.next();
            ++n;
        }
    }
    EXPECT_EQ(n, 90);
    EXPECT_EQ(sum, (10 + 99) * 90 / 2);

    // Closing in the middle stops the producer and frees its connection, so the database can be closed.
    {
        PublisherConverters::IteratorAdapter<std::int64_t> rows(publisher, 1);
        EXPECT_EQ(rows.next(), 10);
    }
    auto failing = std::make_shared<db::QueryPublisher<std::int64_t>>(
        database->db(), "SELECT N FROM NO_SUCH_TABLE", std::vector<db::Value>{},
        [](SQLite::Statement& row) { return row.getColumn(0).getInt64(); });
    // The statement is run on subscribing, so the missing table shows when the adapter is built,
    // not when the publisher is.
    EXPECT_THROW(PublisherConverters::IteratorAdapter<std::int64_t>(failing, 1), SQLite::Exception);
    database->close();
    // The publisher outlives the closed database; subscribing to it then reports the closing as an
    // error of its own type.
    EXPECT_THROW(PublisherConverters::IteratorAdapter<std::int64_t>(publisher, 1), engine::DatabaseClosedException);
}
