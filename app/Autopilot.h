#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/UiTestDriver.h"

namespace game {
class OpponentMovement;
}

// The driver of headless runs and tests: it reads the road ahead from the race scene and works
// the same keys a player does, and it presses the results page's buttons by path.
//
// Road reading and decisions are pure functions over a small snapshot, so they can be checked
// without a game; Autopilot glues them to the scene and the input feed.
namespace autopilot {

enum class DriveMode : int32_t {
    Survive = 0,  // keep clear of traffic, take coins, burn nitro on a clear road
    Seek = 1,     // steer into traffic, for runs that have to end by health
};

// "survive" / "seek"; none for anything else.
std::optional<DriveMode> ParseDriveMode(std::string_view name);
const char* DriveModeName(DriveMode mode);

// What the driver sees, in metres and m/s, along the road's +z.
struct RoadSnapshot {
    static constexpr int32_t POSITIONS = 15;
    static constexpr int32_t MAX_THINGS = 64;

    enum class Kind : int32_t { Traffic = 0, Coin = 1, Other = 2 };
    struct Thing {
        Kind kind = Kind::Traffic;
        float x = 0.0f;        // centre
        float targetX = 0.0f;  // centre of the lane it is heading for (x when it keeps its lane)
        float ahead = 0.0f;    // its z minus the car's z; negative behind
        float speed = 0.0f;    // along z; negative for oncoming traffic
        float halfWidth = 1.0f;
        float halfLength = 2.2f;
    };

    bool live = false;     // the race clock runs and the car is not stopping
    int32_t position = 7;  // the lane position the car steers for (0..14)
    float x = 0.0f;
    float speed = 0.0f;  // forward
    float halfWidth = 1.0f;
    float halfLength = 2.2f;
    float nitroRatio = -1.0f;  // the race's meters, -0.1..1
    bool nitroHeld = false;
    bool nitroActive = false;
    float slowmoRatio = -1.0f;
    bool slowmoOn = false;
    int32_t thingCount = 0;
    std::array<Thing, MAX_THINGS> things{};

    // Things beyond MAX_THINGS are dropped (the nearest come first from the spawner's order).
    void Add(const Thing& thing);
    // x of a lane position: GameCore::playerLanes[p] x 9.
    static float PositionX(int32_t position);
};

// Per lane position, what lies ahead of a car at that position's x.
struct RoadAhead {
    static constexpr float FAR = 1.0e6f;                       // nothing in the way
    std::array<float, RoadSnapshot::POSITIONS> gap{};          // m to the first traffic in the way
    std::array<float, RoadSnapshot::POSITIONS> timeToReach{};  // s until the car closes that gap
    std::array<float, RoadSnapshot::POSITIONS> coin{};         // m to the nearest coin in reach
    std::array<bool, RoadSnapshot::POSITIONS> alongside{};     // traffic beside the car there now
};

// Gaps and times for every position, from the car's speed and each vehicle's.
RoadAhead ReadAhead(const RoadSnapshot& road);

// The keys to hold for the next frame.
struct Controls {
    int32_t steer = 0;  // -1 left, 0, 1 right
    bool throttle = false;
    bool brake = false;
    bool nitro = false;       // held
    bool slowMotion = false;  // a tap toggles it
    bool operator==(const Controls&) const = default;
};

// How the drivers weigh the road; the defaults drive the shipped content.
struct DriverTuning {
    float lateralSpeed = 7.0f;  // m/s the car crosses the road at
    float safeTime = 2.5f;      // s of clear road a position must keep to count as safe
    float dangerTime = 1.2f;    // s below which slow motion helps
    float nitroClear = 160.0f;  // m of clear road wanted before burning nitro
    float coinReach = 90.0f;    // m within which a coin line is worth a detour
    float seekReach = 180.0f;   // m within which the seeker picks its target
    bool useNitro = true;
};

// The lane position to make for.
int32_t ChooseTarget(DriveMode mode, const RoadSnapshot& road, const RoadAhead& ahead, const DriverTuning& tuning = {});
Controls DecideSurvive(const RoadSnapshot& road, const DriverTuning& tuning = {});
Controls DecideSeek(const RoadSnapshot& road, const DriverTuning& tuning = {});
Controls Decide(DriveMode mode, const RoadSnapshot& road, const DriverTuning& tuning = {});

// What ReadScene keeps about the spawner's objects between frames: pooled objects come back
// again and again, so their components and sizes are looked up once per object.
class SceneCache {
public:
    static constexpr int32_t SIZE = 128;
    struct Entry {
        engine::Handle<engine::GameObject> object;
        const engine::GameObject* key = nullptr;
        bool ignored = true;  // neither traffic nor a coin
        RoadSnapshot::Kind kind = RoadSnapshot::Kind::Other;
        engine::Handle<game::OpponentMovement> vehicle;
        float halfWidth = 1.0f;
        float halfLength = 2.2f;
    };
    // The entry of a live object, made on first sight.
    const Entry& Get(engine::GameObject* object);

private:
    std::array<Entry, SIZE> _entries{};
    int32_t _next = 0;
};

// Reads the race scene: the race controller's car and the spawner's `opponents`. False (and a
// snapshot that is not live) when there is no race car.
bool ReadScene(RoadSnapshot& out, SceneCache* cache = nullptr);

// Drives the player car through the input feed, exactly as a keyboard would: arrows steer,
// throttle and brake, Space holds nitro, Shift taps slow motion. One Drive() per frame.
class Autopilot {
public:
    explicit Autopilot(DriveMode mode, DriverTuning tuning = {}) : _mode(mode), _tuning(tuning) {}

    // Reads the road, decides and queues the key changes for the next frame. While no race is
    // live every key is let go.
    void Drive();
    // Lets go of every key it holds.
    void ReleaseAll();
    // Queues the key changes that turn what it holds into `want` (a slow-motion wish is a tap).
    void Press(const Controls& want);

    DriveMode mode() const { return _mode; }
    void SetMode(DriveMode mode) { _mode = mode; }
    const DriverTuning& tuning() const { return _tuning; }
    void SetTuning(const DriverTuning& tuning) { _tuning = tuning; }
    const Controls& held() const { return _held; }
    const RoadSnapshot& road() const { return _road; }
    // Slow-motion taps and nitro presses so far.
    int32_t slowMotionTaps() const { return _slowTaps; }
    int32_t nitroPresses() const { return _nitroPresses; }

private:
    DriveMode _mode;
    DriverTuning _tuning;
    SceneCache _cache;
    Controls _held;
    RoadSnapshot _road;
    bool _shiftDown = false;
    int32_t _slowCooldown = 0;
    int32_t _slowTaps = 0;
    int32_t _nitroPresses = 0;
};

// The autopilot as a scene behaviour, for a window: it drives once per frame.
class AutopilotDriver : public engine::MonoBehaviour {
public:
    void Update() override { pilot.Drive(); }
    void OnDisable() override { pilot.ReleaseAll(); }
    Autopilot pilot{DriveMode::Survive};
};

// Presses buttons the way a player does: pointer down and up at the button's centre, through
// the current event system.
class UiPresser {
public:
    // Path ("Root/Child/Button") of an object, from its scene root.
    static std::string PathOf(const engine::GameObject* object);
    // Path of the first shown, interactable button whose click sends `method` (with that
    // constant argument when one is given); empty when there is none.
    static std::string FindButton(std::string_view method, std::optional<bool> argument = std::nullopt);
    // The same for a button whose click sends `method` with that constant integer.
    static std::string FindButtonWithInt(std::string_view method, int32_t argument);
    static engine::UiPressResult Press(std::string_view path);
    // FindButton, then Press; a missing button is a failed press naming the method.
    static engine::UiPressResult PressBound(std::string_view method, std::optional<bool> argument = std::nullopt);
    static engine::UiPressResult PressBoundInt(std::string_view method, int32_t argument);
};

}  // namespace autopilot
