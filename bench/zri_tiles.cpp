// Resource-name parsing and tile enumeration.
#include <benchmark/benchmark.h>

#include <unordered_set>

#include "qev/util/BoundingBox.h"
#include "qev/util/MercatorQuadFactory.h"
#include "qev/util/OstrelQuad.h"
#include "qev/util/OstrelQuadFactory.h"
#include "zri/ZRI.h"

using ostrel::qev::util::BoundingBox;
using ostrel::qev::util::MercatorQuadFactory;
using ostrel::qev::util::OstrelQuad;
using ostrel::qev::util::OstrelQuadFactory;
using ostrel::zri::ZRI;

static void BM_ZriFromString(benchmark::State& state) {
    const std::string text = "zri:ostrel:artifact::org-realm-1:com.example.group:artifact-name:1.2.3";
    for (auto _ : state) {
        // Each iteration pays for both directions: parsing the text and writing the name out
        // again.
        ZRI zri = ZRI::fromString(text);
        benchmark::DoNotOptimize(zri.toString().data());
    }
}
BENCHMARK(BM_ZriFromString);

static void BM_ZriHashSetLookup(benchmark::State& state) {
    std::unordered_set<ZRI> names;
    for (int i = 0; i < 1000; ++i) {
        // The names are built from parts while the probe is parsed from text. The lookup hits only
        // if both ways give equal values with equal hashes; the empty third part stands for the
        // "::" in the text.
        names.insert(ZRI("ostrel", "data", "", "org", "catalog-" + std::to_string(i)));
    }
    ZRI probe = ZRI::fromString("zri:ostrel:data::org:catalog-500");
    for (auto _ : state) {
        benchmark::DoNotOptimize(names.count(probe));
    }
}
BENCHMARK(BM_ZriHashSetLookup);

// Tiles of a box of about one by one degree at the given level.
static void BM_OstrelTilesOfBox(benchmark::State& state) {
    auto level = static_cast<int>(state.range(0));
    // The iterable is made once and gives a fresh iterator per iteration, so setting up the box is
    // not measured but starting the enumeration is.
    auto iterable = OstrelQuadFactory::instance().iterableBoundingBoxToMapQuad(BoundingBox(53, 52, 14, 13), level);
    // Counts over all iterations and is never reset. The kIsRate flag divides the sum by the
    // elapsed time, so the counter shows tiles per second, not tiles in the box.
    std::int64_t tiles = 0;
    for (auto _ : state) {
        auto it = iterable->iterator();
        while (it->hasNext()) {
            benchmark::DoNotOptimize(it->next()->getLongKey());
            ++tiles;
        }
    }
    state.counters["tiles"] = benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OstrelTilesOfBox)->Arg(8)->Arg(12)->Arg(14);

// The first 3001 tiles of the whole earth at a deep level: the cost of a capped enumeration.
static void BM_OstrelCappedWorld(benchmark::State& state) {
    auto iterable = OstrelQuadFactory::instance().iterableBoundingBoxToMapQuad(BoundingBox(90, -90, 180, -180), 20);
    for (auto _ : state) {
        auto it = iterable->iterator();
        // The cap is tested first, so hasNext() is not asked again after tile 3001. The iterable
        // itself knows no cap: it is given the whole earth, and only this loop stops early.
        for (int i = 0; i < 3001 && it->hasNext(); ++i) {
            benchmark::DoNotOptimize(it->next()->getLongKey());
        }
    }
}
BENCHMARK(BM_OstrelCappedWorld);

static void BM_MercatorTilesOfBox(benchmark::State& state) {
    // The same box and level as the Arg(12) run of BM_OstrelTilesOfBox. The time is per full pass,
    // so a different number of tiles in the two schemes shows up in it as well.
    auto iterable = MercatorQuadFactory::instance().iterableBoundingBoxToMapQuad(BoundingBox(53, 52, 14, 13), 12);
    for (auto _ : state) {
        auto it = iterable->iterator();
        while (it->hasNext()) {
            benchmark::DoNotOptimize(it->next()->getLongKey());
        }
    }
}
BENCHMARK(BM_MercatorTilesOfBox);

static void BM_OstrelKeyOfPoint(benchmark::State& state) {
    double lat = 52.52, lon = 13.405;
    for (auto _ : state) {
        // One point at one level, with no enumeration: the bare cost of going from coordinates to
        // a key.
        benchmark::DoNotOptimize(OstrelQuad::getLongKey(lat, lon, 14));
    }
}
BENCHMARK(BM_OstrelKeyOfPoint);

static void BM_OstrelDescendants(benchmark::State& state) {
    // The key and the quad are made before the loop, so only the call for the descendants is
    // measured.
    OstrelQuad quad(OstrelQuad::getLongKey(52.52, 13.405, 10));
    for (auto _ : state) {
        benchmark::DoNotOptimize(quad.getDescendants(14).size());
    }
}
BENCHMARK(BM_OstrelDescendants);
