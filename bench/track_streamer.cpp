// The streamed road's cost per frame 1 km and 100 km into a run, side by side: a whole frame with
// the runner tracker, the streamer and the track controller on a road of straight five-lane
// blocks. Each measured window covers 3 km from its start distance; the run is then restarted and
// fast-forwarded (untimed) so the two cases stay at their distances.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/AssetPaths.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/race/Configurations.h"
#include "game/race/PlayerMovement.h"
#include "game/track/BlocksBranch.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"
#include "game/track/Mark.h"
#include "support/AllocationCounter.h"

using namespace engine;
using namespace game;

namespace {

// Drives a car object along a streamed road and times single frames. Road prepares the global
// configuration with one world of six equally shaped blocks, then creates the player and the
// track. RestartAt begins a run and brings the car to its start distance; Step moves the car and
// runs one runtime frame. The benchmark counts frames and, when a window is full, calls RestartAt
// with the clock paused.
constexpr float BLOCK_LENGTH = 50.0f;
constexpr int TOKENS_PER_BLOCK = 5;
constexpr float FRAME_STEP = 1.5f;   // m per frame: 90 m/s at 60 frames per second
// At 10 m a frame, 100 km takes 10,000 frames instead of about 66,667 at the measured step.
constexpr float FORWARD_STEP = 10.0f;
constexpr int WINDOW_FRAMES = 2000;  // 3 km

// Owns the temporary asset directory and the runtime. The asset root, the configuration and the
// random seeds are global, so two of these alive at once would overwrite each other's setup.
class Road {
public:
    // The process id in the name keeps benchmark processes running side by side out of each
    // other's directory.
    Road() : _assets(std::filesystem::temp_directory_path() / ("tr-bench-streamer-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(_assets);
        // The root is changed before Reload, so the configuration is reloaded with the new
        // directory in place.
        AssetPaths::SetRoot(_assets);
        Configurations::Reload();
        _runtime = std::make_unique<Runtime>(std::make_unique<ManualClock>(1.0 / 60.0));
        // Both generators start from a fixed seed, so each new Road begins from the same random
        // state.
        Random::InitState(1);
        EndlessTrackInternal::SeedRng(1);

        EndlessTrack::TrackData ambient;
        for (const char* name : {"A", "B", "C", "D", "E", "F"}) ambient.blocks.emplace_back(Straight(name));
        Configurations& config = Configurations::Instance();
        // Replaces whatever worlds were loaded with a single default one, so index 0 on the next
        // line is valid.
        config.worldInfo.assign(1, Configurations::WorldInfo());
        config.worldInfo[0].trackInfo.trackDataList = {ambient};

        _car = GameObject::Create("Player");
        _car->SetTag("Player");
        _car->AddComponent<EndlessPlayer>();
        _car->AddComponent<PlayerMovement>();
        // Created last, when the world's block list and the player already exist.
        _track = GameObject::Create("THISISWORLD0")->AddComponent<EndlessTrack>();
    }
    ~Road() {
        // The runtime goes first, while its asset directory still exists. The error_code overload
        // then reports a failed removal without throwing out of the destructor.
        _runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(_assets, ec);
    }

    // A new run, driven quickly and untimed to `metres`.
    void RestartAt(float metres) {
        // The car returns to the origin between the end of the old run and the start of the new
        // one, so the new run begins with the car at z = 0. The first call passes through
        // OnGameover too.
        _track->OnGameover();
        _car->transform()->SetPosition(Vector3(0, 0, 0));
        _track->OnStartGame();
        while (_car->transform()->position().z < metres) Step(FORWARD_STEP);
    }

    void Step(float dz) {
        Vector3 p = _car->transform()->position();
        // Only z changes, and it changes before the frame runs, so that frame's updates see the
        // new position.
        p.z += dz;
        _car->transform()->SetPosition(p);
        _runtime->Frame();
    }

    float TrackPos() const { return _car->GetComponent<EndlessPlayer>()->TrackPos(); }
    const EndlessTrack& Track() const { return *_track; }

private:
    EndlessBlock* Straight(const char* name) {
        Scene& library = _runtime->Library();
        GameObject* root = GameObject::Create(name, &library);
        // The block is built in the library scene as an inactive template, switched off before its
        // components are added.
        root->SetActive(false);
        auto* block = root->AddComponent<EndlessBlock>();
        block->cacheSize = EndlessBlock::CacheSize::Big;
        EndlessBlock::Layer easy;
        easy.diffMin = 0;
        block->layers = {easy};
        // Appends to block->links, so the order of the calls is the order in the list: "In" at 0,
        // then "Out" at 50.
        auto link = [&](const char* linkName, float z) {
            GameObject* go = GameObject::Create(linkName, &library);
            go->transform()->SetParent(root->transform(), false);
            go->transform()->SetLocalPosition(Vector3(0, 0, z));
            block->links.emplace_back(go->AddComponent<EndlessBlockLink>());
        };
        link("In", 0.0f);
        Mark* previous = nullptr;
        // 50 m over 5 tokens gives 10 m each, placed at local z 0, 10, 20, 30 and 40; the last one
        // ends at the "Out" link.
        const float step = BLOCK_LENGTH / TOKENS_PER_BLOCK;
        for (int i = 0; i < TOKENS_PER_BLOCK; ++i) {
            GameObject* go = GameObject::Create(std::string(name) + std::to_string(i), &library);
            go->transform()->SetParent(root->transform(), false);
            go->transform()->SetLocalPosition(Vector3(0, 0, step * static_cast<float>(i)));
            Mark* m = go->AddComponent<Mark>();
            m->lengthOrRadius = step;
            m->width = 17.0f;
            if (previous) {
                previous->nextLinks.emplace_back(m);
                m->prevLinks.emplace_back(previous);
            } else {
                // Reached only for the first token, which becomes the block's entry to the chain.
                block->firstToken = m;
            }
            previous = m;
        }
        link("Out", BLOCK_LENGTH);
        return block;
    }

    std::filesystem::path _assets;
    std::unique_ptr<Runtime> _runtime;
    // Plain pointers to objects created under the runtime; they must not be used once _runtime is
    // reset.
    GameObject* _car = nullptr;
    EndlessTrack* _track = nullptr;
};

void BM_StreamedRoadFrame(benchmark::State& state) {
    const float start = static_cast<float>(state.range(0)) * 1000.0f;
    Road road;
    road.RestartAt(start);
    int frames = 0;
    uint64_t allocations = 0;
    double metres = 0.0;
    for (auto _ : state) {
        // For the 1 km case a window runs from 1000 to 4000 m, then the car goes back to 1000.
        // Without this a long run would drift away from the distance it is meant to represent.
        if (frames == WINDOW_FRAMES) {
            state.PauseTiming();
            road.RestartAt(start);
            frames = 0;
            state.ResumeTiming();
        }
        // The count is taken around Step alone, so allocations made by RestartAt do not enter the
        // total.
        const uint64_t before = testsupport::AllocationCount();
        road.Step(FRAME_STEP);
        allocations += testsupport::AllocationCount() - before;
        ++frames;
        // Sums positions, not steps: divided by the iterations, "km" is the mean place on the
        // track during the measurement.
        metres += road.TrackPos();
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["km"] = benchmark::Counter(metres / 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["instances"] = static_cast<double>(road.Track().InstancesMade());
    state.counters["tokens"] = road.Track().FirstBranch()->trackBranch->Count();
}

}  // namespace

BENCHMARK(BM_StreamedRoadFrame)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
