#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/InputFeed.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Selectable.h"
#include "game/foundation/ObjectsPool.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/OpponentMovement.h"
#include "game/race/PlayerMovement.h"
#include "game/race/SpawnManager.h"
#include "game/race/SpawnableObjectType.h"

namespace autopilot {

namespace {

constexpr int32_t N = RoadSnapshot::POSITIONS;
// Sideways room kept to a vehicle on top of both half widths.
constexpr float SIDE_MARGIN = 0.35f;
// Seconds of clear road beyond which more makes a position no better.
constexpr float HORIZON = 12.0f;
// Seconds of slack a way needs to count as fully open; tighter ways are worth less.
constexpr float PATH_MARGIN = 0.35f;
// Range of the road the driver looks at, m of z from the car.
constexpr float LOOK_BEHIND = 40.0f;
constexpr float LOOK_AHEAD = 260.0f;
// m/s below which the seeker drives as the survivor does.
constexpr float SEEK_MIN_SPEED = 10.0f;
// Frames between two slow-motion taps: the toggle takes a couple of frames to show.
constexpr int32_t SLOW_TAP_COOLDOWN = 12;

int32_t Sign(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

bool OverlapsX(const RoadSnapshot& road, float px, const RoadSnapshot::Thing& t, float margin) {
    const float lo = std::min(t.x, t.targetX) - t.halfWidth;
    const float hi = std::max(t.x, t.targetX) + t.halfWidth;
    return px + road.halfWidth + margin > lo && px - road.halfWidth - margin < hi;
}

// Seconds of clear road at p, capped at the horizon.
float Safety(const RoadAhead& ahead, int32_t p) { return std::min(ahead.timeToReach[static_cast<size_t>(p)], HORIZON); }

// The way from where the car's body is towards p: at each position passed on the way, how much
// longer the road there stays clear than the car takes to get past it (the slack), and the
// soonest the car would meet something on the way (the crash time, for a way that does not open).
struct Way {
    float slack = HORIZON;
    float crash = RoadAhead::FAR;
};

// The lane position the car's body is nearest to (it may still be on its way to road.position).
int32_t BodyPosition(const RoadSnapshot& road) {
    const float step = RoadSnapshot::PositionX(1) - RoadSnapshot::PositionX(0);
    const auto p = static_cast<int32_t>(std::lround((road.x - RoadSnapshot::PositionX(0)) / step));
    return std::clamp(p, 0, N - 1);
}

Way WayTo(const RoadSnapshot& road, const RoadAhead& ahead, int32_t p, const DriverTuning& tuning) {
    Way way;
    const int32_t from = BodyPosition(road);
    const int32_t step = Sign(p - from);
    if (step == 0) return way;
    const float stepTime = std::fabs(RoadSnapshot::PositionX(1) - RoadSnapshot::PositionX(0)) / tuning.lateralSpeed;
    // The car is at `from` whether it stays or goes, so that position does not count against
    // a way out of it.
    for (int32_t q = from + step; q != p; q += step) {
        const auto i = static_cast<size_t>(q);
        // Moving through a vehicle that is beside the car is a side hit.
        if (ahead.alongside[i]) {
            way.slack = -1.0f;
            way.crash = 0.0f;
            return way;
        }
        const float leave = std::fabs(RoadSnapshot::PositionX(q) - road.x) / tuning.lateralSpeed + stepTime;
        way.slack = std::min(way.slack, ahead.timeToReach[i] - leave);
        way.crash = std::min(way.crash, ahead.timeToReach[i]);
    }
    if (ahead.alongside[static_cast<size_t>(p)]) {
        way.slack = -1.0f;
        way.crash = 0.0f;
    }
    return way;
}

// How long the car can expect to drive clear if it makes for p: the destination's clear time
// when the way there opens in time (less, the tighter the way), the time to the crash on the
// way when it does not.
float Value(const RoadSnapshot& road, const RoadAhead& ahead, int32_t p, const DriverTuning& tuning) {
    if (p == BodyPosition(road)) return Safety(ahead, p);
    const Way way = WayTo(road, ahead, p, tuning);
    if (way.slack <= 0.0f) return std::min(way.crash, HORIZON);
    return Safety(ahead, p) * std::min(1.0f, way.slack / PATH_MARGIN);
}

}  // namespace

std::optional<DriveMode> ParseDriveMode(std::string_view name) {
    if (name == "survive") return DriveMode::Survive;
    if (name == "seek") return DriveMode::Seek;
    return std::nullopt;
}

const char* DriveModeName(DriveMode mode) { return mode == DriveMode::Seek ? "seek" : "survive"; }

void RoadSnapshot::Add(const Thing& thing) {
    if (thingCount >= MAX_THINGS) return;
    things[static_cast<size_t>(thingCount++)] = thing;
}

float RoadSnapshot::PositionX(int32_t position) {
    position = std::clamp(position, 0, N - 1);
    return game::GameCore::playerLanes[static_cast<size_t>(position)] * game::GameCore::LANE_MULT;
}

RoadAhead ReadAhead(const RoadSnapshot& road) {
    RoadAhead out;
    out.gap.fill(RoadAhead::FAR);
    out.timeToReach.fill(RoadAhead::FAR);
    out.coin.fill(RoadAhead::FAR);
    out.alongside.fill(false);
    for (int32_t p = 0; p < N; ++p) {
        const auto i = static_cast<size_t>(p);
        const float px = RoadSnapshot::PositionX(p);
        for (int32_t k = 0; k < road.thingCount; ++k) {
            const RoadSnapshot::Thing& t = road.things[static_cast<size_t>(k)];
            if (t.kind == RoadSnapshot::Kind::Other) continue;
            const float reach = t.halfLength + road.halfLength;
            const float front = t.ahead - reach;  // bumper to bumper, ahead of the car
            if (t.kind == RoadSnapshot::Kind::Coin) {
                if (OverlapsX(road, px, t, -0.2f) && t.ahead + reach > 0.0f)
                    out.coin[i] = std::min(out.coin[i], std::max(front, 0.0f));
                continue;
            }
            if (!OverlapsX(road, px, t, SIDE_MARGIN)) continue;
            const float behind = -t.ahead - reach;  // its front to the car's back, behind the car
            if (front > 0.0f) {
                out.gap[i] = std::min(out.gap[i], front);
                const float closing = road.speed - t.speed;
                if (closing > 0.1f) out.timeToReach[i] = std::min(out.timeToReach[i], front / closing);
            } else if (behind > 0.0f) {
                // Faster traffic coming up from behind (after a hit has slowed the car).
                const float closing = t.speed - road.speed;
                if (closing > 0.1f) out.timeToReach[i] = std::min(out.timeToReach[i], behind / closing);
            } else {
                out.alongside[i] = true;
                out.gap[i] = 0.0f;
                out.timeToReach[i] = 0.0f;
            }
        }
    }
    return out;
}

int32_t ChooseTarget(DriveMode mode, const RoadSnapshot& road, const RoadAhead& ahead, const DriverTuning& tuning) {
    const int32_t cur = std::clamp(road.position, 0, N - 1);
    // A seeker brought (almost) to a stand, pinned by an oncoming car, say, first gets clear and
    // back up to speed as the survivor would: a touch that lasts counts as one hit only.
    if (mode == DriveMode::Seek && road.speed >= SEEK_MIN_SPEED) {
        // The nearest vehicle ahead within reach; its lane position is the target. One the car is
        // already touching has had its hit (an oncoming one can pin the car): the next one is.
        const RoadSnapshot::Thing* prey = nullptr;
        for (int32_t k = 0; k < road.thingCount; ++k) {
            const RoadSnapshot::Thing& t = road.things[static_cast<size_t>(k)];
            const float gap = t.ahead - t.halfLength - road.halfLength;
            if (t.kind != RoadSnapshot::Kind::Traffic || gap < 1.0f || t.ahead > tuning.seekReach) continue;
            if (!prey || t.ahead < prey->ahead) prey = &t;
        }
        if (prey) {
            int32_t best = cur;
            float bestDx = RoadAhead::FAR;
            for (int32_t p = 0; p < N; ++p) {
                const float dx = std::fabs(RoadSnapshot::PositionX(p) - prey->targetX);
                if (dx < bestDx - 1e-4f) {
                    bestDx = dx;
                    best = p;
                }
            }
            return best;
        }
        // Nothing to aim at: drive on clear road (out of a pin by an oncoming car, too) until
        // the spawner places more.
    }

    // In danger (no good staying where the body is) only the way out counts: of ways that all
    // seem to end in a hit, the one towards the clearest road. Otherwise the longest clear road
    // wins; a coin line counts on a safe position, and short moves and staying put break
    // near-ties so that the car does not wander.
    const bool danger = Value(road, ahead, BodyPosition(road), tuning) < tuning.dangerTime;
    int32_t best = cur;
    float bestScore = -RoadAhead::FAR;
    for (int32_t p = 0; p < N; ++p) {
        const auto i = static_cast<size_t>(p);
        const float value = Value(road, ahead, p, tuning);
        float score = value;
        if (danger) {
            score += 0.1f * Safety(ahead, p) / HORIZON;
            if (p == BodyPosition(road)) score += 1e-3f;  // on a tie, stay
        } else {
            if (value >= tuning.safeTime && ahead.coin[i] < tuning.coinReach)
                score += 1.0f - ahead.coin[i] / tuning.coinReach;
            score -= 0.04f * static_cast<float>(std::abs(p - cur));
            if (p == cur) score += 0.15f;
        }
        if (score > bestScore) {
            bestScore = score;
            best = p;
        }
    }
    return best;
}

Controls DecideSurvive(const RoadSnapshot& road, const DriverTuning& tuning) {
    Controls c;
    if (!road.live) return c;
    const RoadAhead ahead = ReadAhead(road);
    const int32_t cur = std::clamp(road.position, 0, N - 1);
    const int32_t target = ChooseTarget(DriveMode::Survive, road, ahead, tuning);
    c.steer = Sign(target - cur);
    const float here = Safety(ahead, cur);
    const float there = Value(road, ahead, target, tuning);
    // Nothing better anywhere: stop pushing into the car ahead.
    c.brake = here < tuning.dangerTime && there < tuning.dangerTime;
    c.throttle = !c.brake;

    const float gapHere = ahead.gap[static_cast<size_t>(cur)];
    if (!tuning.useNitro)
        c.nitro = false;
    else if (road.nitroHeld)
        c.nitro = c.steer == 0 && gapHere > tuning.nitroClear * 0.6f && !c.brake;
    else
        c.nitro = c.steer == 0 && road.nitroRatio > 0.15f && gapHere > tuning.nitroClear && here >= HORIZON;

    const bool danger = std::min(here, there) < tuning.dangerTime;
    const bool calm = std::min(here, there) > tuning.safeTime * 1.5f;
    c.slowMotion = road.slowmoOn ? calm : (danger && road.slowmoRatio > 0.15f);
    return c;
}

Controls DecideSeek(const RoadSnapshot& road, const DriverTuning& tuning) {
    Controls c;
    if (!road.live) return c;
    const RoadAhead ahead = ReadAhead(road);
    const int32_t cur = std::clamp(road.position, 0, N - 1);
    c.steer = Sign(ChooseTarget(DriveMode::Seek, road, ahead, tuning) - cur);
    c.throttle = true;
    // Slow motion is switched back off when it is on: the seeker wants the hits to come fast.
    c.slowMotion = road.slowmoOn;
    return c;
}

Controls Decide(DriveMode mode, const RoadSnapshot& road, const DriverTuning& tuning) {
    return mode == DriveMode::Seek ? DecideSeek(road, tuning) : DecideSurvive(road, tuning);
}

const SceneCache::Entry& SceneCache::Get(engine::GameObject* object) {
    for (const Entry& e : _entries)
        if (e.key == object && e.object.Get() == object) return e;
    Entry& e = _entries[static_cast<size_t>(_next)];
    _next = (_next + 1) % SIZE;
    e = Entry{};
    e.object = object;
    e.key = object;
    const auto* marker = object->GetComponent<game::SpawnableObjectType>();
    const auto type = marker ? marker->type : game::ObjectsPool::ObjectType::Count;
    if (type == game::ObjectsPool::ObjectType::TrafficVehicle) {
        e.kind = RoadSnapshot::Kind::Traffic;
    } else if (type == game::ObjectsPool::ObjectType::BonusCoin || type == game::ObjectsPool::ObjectType::PickupCoins) {
        e.kind = RoadSnapshot::Kind::Coin;
        e.halfWidth = 0.5f;
        e.halfLength = 0.5f;
    } else {
        return e;  // checkpoints and timer sheets are driven through
    }
    e.ignored = false;
    e.vehicle = object->GetComponent<game::OpponentMovement>();
    if (const auto* collider = object->GetComponentInChildren<engine::Collider>()) {
        const engine::Bounds b = collider->bounds();
        e.halfWidth = b.extents.x;
        e.halfLength = b.extents.z;
    }
    return e;
}

bool ReadScene(RoadSnapshot& out, SceneCache* cache) {
    out.live = false;
    out.thingCount = 0;
    game::GamePlay* gp = game::GamePlay::Instance();
    if (!gp) return false;
    game::PlayerMovement* car = gp->player.Get();
    if (!car || !car->gameObject()->activeInHierarchy()) return false;

    out.live = gp->GamePlayStarted && !car->PlayerIsDead() && !car->PlayerIsStopping();
    out.position = std::clamp(car->CurrentLane(), 0, N - 1);
    engine::Rigidbody* body = car->PlayerRigidbody();
    const engine::Vector3 at = body ? body->position() : car->transform()->position();
    out.x = at.x;
    out.speed = car->Speed();
    if (const auto* collider = car->gameObject()->GetComponentInChildren<engine::Collider>()) {
        const engine::Bounds b = collider->bounds();
        out.halfWidth = b.extents.x;
        out.halfLength = b.extents.z;
    }
    out.nitroRatio = gp->NitroRatio();
    out.nitroHeld = gp->NitroButtonPressed();
    out.nitroActive = car->NitroActive();
    out.slowmoRatio = gp->SlowmoRatio();
    out.slowmoOn = gp->slowmoed();

    game::SpawnManager* spawner = gp->spawnManager.Get();
    if (!spawner) return true;
    SceneCache local;
    SceneCache& known = cache ? *cache : local;
    for (const auto& handle : spawner->ActiveOpponents()) {
        engine::GameObject* go = handle.Get();
        if (!go || !go->activeInHierarchy()) continue;
        const SceneCache::Entry& entry = known.Get(go);
        if (entry.ignored) continue;
        RoadSnapshot::Thing t;
        t.kind = entry.kind;
        t.halfWidth = entry.halfWidth;
        t.halfLength = entry.halfLength;
        engine::Vector3 pos = go->transform()->position();
        engine::Vector3 vel;
        t.targetX = pos.x;
        if (const game::OpponentMovement* vehicle = entry.vehicle.Get()) {
            if (const engine::Rigidbody* rb = vehicle->OpponentRigidbody()) {
                pos = rb->position();
                vel = rb->velocity();
            }
            const int32_t lane = std::clamp(vehicle->CurrentLane(), 0, game::GameCore::LANE_COUNT - 1);
            t.targetX = game::GameCore::lanes[static_cast<size_t>(lane)] * game::GameCore::LANE_MULT;
        } else {
            t.targetX = pos.x;
        }
        t.x = pos.x;
        t.ahead = pos.z - at.z;
        if (t.ahead < -LOOK_BEHIND || t.ahead > LOOK_AHEAD) continue;
        t.speed = vel.z;
        out.Add(t);
    }
    return true;
}

void Autopilot::Drive() {
    ReadScene(_road, &_cache);
    Press(Decide(_mode, _road, _tuning));
}

void Autopilot::ReleaseAll() { Press(Controls{}); }

void Autopilot::Press(const Controls& want) {
    using engine::InputFeed;
    using engine::KeyCode;
    if (want.steer != _held.steer) {
        if (_held.steer < 0) InputFeed::KeyUp(KeyCode::LeftArrow);
        if (_held.steer > 0) InputFeed::KeyUp(KeyCode::RightArrow);
        if (want.steer < 0) InputFeed::KeyDown(KeyCode::LeftArrow);
        if (want.steer > 0) InputFeed::KeyDown(KeyCode::RightArrow);
    }
    if (want.throttle != _held.throttle) InputFeed::Key(KeyCode::UpArrow, want.throttle);
    if (want.brake != _held.brake) InputFeed::Key(KeyCode::DownArrow, want.brake);
    if (want.nitro != _held.nitro) {
        InputFeed::Key(KeyCode::Space, want.nitro);
        if (want.nitro) ++_nitroPresses;
    }
    // Slow motion is a toggle: a tap (down this frame, up the next) when the wish differs from
    // the race's state, then a pause while the race takes it in.
    if (_shiftDown) {
        InputFeed::KeyUp(KeyCode::LeftShift);
        _shiftDown = false;
        _slowCooldown = SLOW_TAP_COOLDOWN;
    } else if (_slowCooldown > 0) {
        --_slowCooldown;
    } else if (want.slowMotion) {
        InputFeed::KeyDown(KeyCode::LeftShift);
        _shiftDown = true;
        ++_slowTaps;
    }
    _held = want;
    _held.slowMotion = false;
}

std::string UiPresser::PathOf(const engine::GameObject* object) {
    if (!object) return {};
    std::string path = object->name();
    for (const engine::Transform* t = object->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

namespace {

// The first shown, interactable button with a click that `matches`.
template <typename Matches>
std::string FindShownButton(Matches matches) {
    if (!engine::Runtime::Exists()) return {};
    for (const auto& scene : engine::Runtime::Current().Scenes()) {
        if (!scene || scene->isLibrary() || !scene->isLoaded()) continue;
        for (size_t i = 0; i < scene->ObjectCount(); ++i) {
            engine::GameObject* go = scene->ObjectAt(i);
            if (!go || !go->activeInHierarchy() || go->IsDestroyPending()) continue;
            const auto* button = go->GetComponent<engine::Button>();
            if (!button || !button->IsInteractable()) continue;
            for (const engine::PersistentCall& call : button->onClick.persistentCalls)
                if (matches(call)) return UiPresser::PathOf(go);
        }
    }
    return {};
}

engine::UiPressResult Missing(std::string_view method, const std::string& argument) {
    engine::UiPressResult r;
    r.problem = "no shown button sends " + std::string(method) + argument;
    return r;
}

}  // namespace

std::string UiPresser::FindButton(std::string_view method, std::optional<bool> argument) {
    return FindShownButton([&](const engine::PersistentCall& call) {
        if (call.method.name() != method) return false;
        return !argument || (call.argument.kind() == engine::CallArgument::Kind::Bool &&
                             call.argument.boolValue() == *argument);
    });
}

std::string UiPresser::FindButtonWithInt(std::string_view method, int32_t argument) {
    return FindShownButton([&](const engine::PersistentCall& call) {
        return call.method.name() == method && call.argument.kind() == engine::CallArgument::Kind::Int &&
               call.argument.intValue() == argument;
    });
}

engine::UiPressResult UiPresser::Press(std::string_view path) { return engine::UiTestDriver::Press(path); }

engine::UiPressResult UiPresser::PressBound(std::string_view method, std::optional<bool> argument) {
    const std::string path = FindButton(method, argument);
    if (path.empty()) return Missing(method, argument ? (*argument ? "(true)" : "(false)") : std::string());
    return Press(path);
}

engine::UiPressResult UiPresser::PressBoundInt(std::string_view method, int32_t argument) {
    const std::string path = FindButtonWithInt(method, argument);
    if (path.empty()) return Missing(method, "(" + std::to_string(argument) + ")");
    return Press(path);
}

}  // namespace autopilot
