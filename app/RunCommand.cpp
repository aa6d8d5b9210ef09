#include "app/RunCommand.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

int RunHeadless(const RunOptions& options) {
    auto clock = std::make_unique<engine::ManualClock>(options.frameSeconds);
    engine::Runtime runtime(std::move(clock));
    engine::Random::InitState(options.seed);

    // Wall time measures the simulation's own speed; the simulation never reads it.
    auto start = std::chrono::steady_clock::now();
    runtime.RunFrames(options.frames);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    double simulated = options.frames * options.frameSeconds;
    std::printf("%s\n", fmt::format(R"({{"scene":"{}","frames":{},"simulated_seconds":{:.3f},"wall_seconds":{:.6f},)"
                                    R"("frames_per_second":{:.1f},"times_real_time":{:.1f}}})",
                                    options.scene, options.frames, simulated, wall,
                                    wall > 0 ? options.frames / wall : 0.0, wall > 0 ? simulated / wall : 0.0)
                            .c_str());
    return 0;
}
