// The level index against a linear scan over the same objects, and the token search along a road.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/foundation/BoundsG.h"
#include "game/track/LevelManager.h"
#include "game/track/LevelObject.h"
#include "game/track/Mark.h"
#include "game/track/MarkManager.h"
#include "support/AllocationCounter.h"

using namespace engine;
using game::BoundsG;
using game::LevelManager;
using game::LevelObject;
using game::Mark;
using game::MarkManager;
using game::MarkType;
using game::Vector3G;

namespace {

// Builds two synthetic worlds and times searches in them. The first is a level of boxes, searched
// through LevelManager::Query and through the plain loop in Scan; a fixed seed gives both the same
// objects and query boxes, so their found/query figures can be compared. The second is a chain of
// road tokens, searched with MarkManager::GetTokens from a far or a near start. Where allocations
// are counted, one search runs beforehand so that first-time growth stays out of the figure.
constexpr int OBJECT_COUNT = 1000;
constexpr int QUERY_COUNT = 256;
// Edge of the square query area. 100 x 100 m is a hundredth of the 1000 x 1000 m level, so a query
// without a category finds roughly ten objects.
constexpr float QUERY_SIZE = 100.0f;

// The second argument holds half extents: {50, 5, 50} makes a box of 100 x 10 x 100.
BoundsG Box(const Vector3G& centre, const Vector3G& half) {
    BoundsG b;
    b.min = centre - half;
    b.max = centre + half;
    return b;
}

// A 1000 x 10 x 1000 m level with 1,000 objects of a few metres, spread at random over it.
struct IndexedLevel {
    IndexedLevel() {
        GameObject* root = GameObject::Create("level");
        manager = root->AddComponent<LevelManager>();
        // The world bounds are assigned before Initialize so that it runs with them in place.
        manager->worldBoundsMin = Vector3(-500.0f, -5.0f, -500.0f);
        manager->worldBoundsMax = Vector3(500.0f, 5.0f, 500.0f);
        manager->Initialize();
        // One stream feeds the objects and then the queries. Adding or removing a draw shifts all
        // later ones, which changes the level and makes timings incomparable with earlier runs.
        RandomStream rng(7);
        const char* categories[] = {"cars", "coins", "tokens", "props"};
        for (int i = 0; i < OBJECT_COUNT; ++i) {
            GameObject* go = GameObject::Create("o" + std::to_string(i));
            go->transform()->SetParent(root->transform(), false);
            LevelObject* obj = go->AddComponent<LevelObject>();
            // The draw has to stay within 0 to 3, the indices of the four categories.
            obj->category = categories[rng.Range(0, 4)];
            // Each object gets a single bit; a draw of 3 gives the mask 8.
            obj->layersMask = 1 << rng.Range(0, 8);
            obj->Initialize();
            // Centres reach 495 and half sizes 4, so an object ends at 499 at the farthest, inside
            // the world's 500.
            Vector3G centre(rng.Range(-495.0f, 495.0f), 0.0f, rng.Range(-495.0f, 495.0f));
            obj->SetBounds(Box(centre, {rng.Range(0.5f, 4.0f), 1.0f, rng.Range(0.5f, 4.0f)}));
            objects.push_back(obj);
        }
        for (int q = 0; q < QUERY_COUNT; ++q) {
            // 450 plus half the query size is 500, so a query box does not hang over the edge of
            // the level, where it would find fewer objects.
            Vector3G centre(rng.Range(-450.0f, 450.0f), 0.0f, rng.Range(-450.0f, 450.0f));
            queries.push_back(Box(centre, {QUERY_SIZE * 0.5f, 5.0f, QUERY_SIZE * 0.5f}));
        }
        // Room for every object, so the push_back in Scan cannot reallocate while it is being
        // timed.
        results.reserve(OBJECT_COUNT);
    }

    Runtime runtime;  // first member: alive while the objects are made and until they go
    LevelManager* manager = nullptr;
    std::vector<LevelObject*> objects;
    std::vector<BoundsG> queries;
    std::vector<LevelObject*> results;
};

// Linear scan with the test the tree applies to each object (not Outside), inlined as the tree has it.
void Scan(const std::vector<LevelObject*>& objects, const BoundsG& box, std::string_view category,
          std::vector<LevelObject*>& out) {
    // Clearing keeps the vector's capacity, so repeated scans reuse the same memory.
    out.clear();
    for (LevelObject* obj : objects) {
        // An empty category lets every object through. The name is compared first, so a rejected
        // object costs no box test.
        if (!category.empty() && obj->Category() != category) continue;
        const BoundsG& b = obj->Bounds();
        if (box.Contains(b) || box.Intersect(b)) out.push_back(obj);
    }
}

// Takes the total for the whole loop; kAvgIterations makes the library divide it by the number of
// iterations.
void ReportAllocations(benchmark::State& state, uint64_t allocations) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_LevelQuery_QuadTree(benchmark::State& state) {
    IndexedLevel level;
    const std::string_view category = state.range(0) ? "cars" : "";
    size_t i = 0, found = 0;
    // An untimed query before the allocation scope opens, so that lists grown on first use are not
    // counted.
    level.manager->Query(level.queries[0], category, -1, level.results);
    testsupport::AllocationScope allocations;
    for (auto _ : state) {
        // The index wraps after 256 queries, so a long run repeats the same set in the same order.
        level.manager->Query(level.queries[i++ % QUERY_COUNT], category, -1, level.results);
        found += level.results.size();
        benchmark::DoNotOptimize(level.results.data());
    }
    // Count() is evaluated before the function body runs, so memory taken for the new counter
    // entry is not included.
    ReportAllocations(state, allocations.Count());
    state.counters["found/query"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelQuery_QuadTree)->Arg(0)->Arg(1)->ArgName("category");

void BM_LevelQuery_LinearScan(benchmark::State& state) {
    IndexedLevel level;
    const std::string_view category = state.range(0) ? "cars" : "";
    size_t i = 0, found = 0;
    for (auto _ : state) {
        Scan(level.objects, level.queries[i++ % QUERY_COUNT], category, level.results);
        found += level.results.size();
        benchmark::DoNotOptimize(level.results.data());
    }
    state.counters["found/query"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelQuery_LinearScan)->Arg(0)->Arg(1)->ArgName("category");

// A five-lane road (13.5 m wide) of 60 straight 20 m tokens, chained.
struct Road {
    static constexpr int TOKENS = 60;
    static constexpr float TOKEN_LENGTH = 20.0f;

    Road() {
        marks = GameObject::Create("marks")->AddComponent<MarkManager>();
        Mark* prev = nullptr;
        for (int i = 0; i < TOKENS; ++i) {
            GameObject* go = GameObject::Create("token" + std::to_string(i));
            // Token i sits at z = i * 20, so the 60 tokens span 0 to 1200 m without gaps.
            go->transform()->SetPosition(Vector3(0.0f, 0.0f, static_cast<float>(i) * TOKEN_LENGTH));
            Mark* mark = go->AddComponent<Mark>();
            mark->type = MarkType::Rect;
            mark->lengthOrRadius = TOKEN_LENGTH;
            mark->width = 13.5f;
            if (prev) {
                // Neighbours are linked in both directions. The first token keeps an empty
                // prevLinks and the last an empty nextLinks.
                prev->nextLinks.emplace_back(mark);
                mark->prevLinks.emplace_back(prev);
            }
            tokens.push_back(mark);
            prev = mark;
        }
        hits.reserve(4);
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    Runtime runtime;
    MarkManager* marks = nullptr;
    std::vector<Mark*> tokens;
    std::vector<MarkManager::TokenHit> hits;
};

// Points along the whole road, searched from the first token (the walk's worst case grows with
// the distance from the start) or from a token at most one behind (as a tracker does).
void BM_MarkManager_GetTokens(benchmark::State& state) {
    Road road;
    const bool fromNearby = state.range(0) != 0;
    const bool firstHit = state.range(1) != 0;
    // Spaced 5 m apart, the points run from z = 2.5 to 1197.5, four to a token. Their x stays
    // within 6.75 m of the centre, half the road's width.
    constexpr int POINTS = 240;
    std::vector<Vector3> points;
    RandomStream rng(11);
    for (int i = 0; i < POINTS; ++i)
        points.emplace_back(rng.Range(-6.75f, 6.75f), 0.5f, (static_cast<float>(i) + 0.5f) * 5.0f);
    // Grows the search's lists once: the farthest point from the first token.
    road.marks->GetTokens(points.back(), road.tokens.front(), nullptr, false, -1, road.hits);
    int i = 0;
    size_t found = 0;
    testsupport::AllocationScope allocations;
    for (auto _ : state) {
        const Vector3& p = points[static_cast<size_t>(i)];
        // A point at z = 102.5 lies over token 5, so the search starts from token 4. Over token 0
        // the subtraction gives -1, which is clamped to 0.
        const int near = std::max(0, static_cast<int>(p.z / Road::TOKEN_LENGTH) - 1);
        Mark* start = fromNearby ? road.tokens[static_cast<size_t>(near)] : road.tokens.front();
        road.marks->GetTokens(p, start, nullptr, firstHit, -1, road.hits);
        found += road.hits.size();
        i = (i + 1) % POINTS;
    }
    ReportAllocations(state, allocations.Count());
    state.counters["hits/search"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
// Three of the four combinations are registered; a near start that collects all hits is not among
// them.
BENCHMARK(BM_MarkManager_GetTokens)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->ArgNames({"nearbyStart", "exitAtFirstHit"});

}  // namespace

BENCHMARK_MAIN();
