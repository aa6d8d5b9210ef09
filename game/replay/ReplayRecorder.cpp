/*
 * Fills a Replay while the game runs. The constructor copies the profile's values and then sets
 * this object as the tap for input events and application notices, which are stamped with the
 * number of frames finished so far. AfterFrame, run once after each frame, adds the screen,
 * checkpoint and car position and moves that number on. ReplayPlayer counts the same way, so the
 * two must change together.
 */
#include "game/replay/ReplayRecorder.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/StateHash.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerMovement.h"

namespace game {

namespace {

// Ten minutes at 60 frames a second, and events to spare.
constexpr size_t FRAMES_RESERVED = 36000;
// Room set aside, not a limit: a longer recording makes the vectors grow as usual.
constexpr size_t EVENTS_RESERVED = 16384;
constexpr size_t SCREENS_RESERVED = 64;

// Appends one entry per stored value. The type tells which slot counts; the other slots are left
// zero or empty.
struct ProfileCopy final : engine::PreferenceStore::Visitor {
    explicit ProfileCopy(std::vector<Replay::ProfileValue>& out) : values(out) {}
    void Int(const std::string& key, int32_t value) override {
        values.push_back({key, Replay::ProfileValue::Type::Int, value, 0.0f, {}});
    }
    void Float(const std::string& key, float value) override {
        values.push_back({key, Replay::ProfileValue::Type::Float, 0, value, {}});
    }
    void String(const std::string& key, const std::string& value) override {
        values.push_back({key, Replay::ProfileValue::Type::String, 0, 0.0f, value});
    }
    std::vector<Replay::ProfileValue>& values;
};

}  // namespace

ReplayRecorder::ReplayRecorder(engine::Runtime& runtime, Replay start, const engine::PreferenceStore& profile)
    : _runtime(runtime), _replay(std::move(start)) {
    _replay.profile.clear();
    ProfileCopy copy(_replay.profile);
    profile.ForEach(copy);
    _replay.input.reserve(EVENTS_RESERVED);
    _replay.checkpoints.reserve(FRAMES_RESERVED / CHECKPOINT_FRAMES + 1);
    _replay.track.reserve(FRAMES_RESERVED);
    _replay.frameMicros.reserve(FRAMES_RESERVED);
    _replay.screens.reserve(SCREENS_RESERVED);
    // The taps are set last, when the lists are ready to be written to.
    engine::InputState::Get().SetTap(this);
    _runtime.SetNoticeTap(this);
}

// Both taps hold a plain pointer to this object, so they must be cleared before it goes.
ReplayRecorder::~ReplayRecorder() {
    engine::InputState::Get().SetTap(nullptr);
    _runtime.SetNoticeTap(nullptr);
}

// A notice that comes after 10 finished frames is stamped 10, and the player gives it again just
// before its frame 10.
void ReplayRecorder::OnApplicationNotice(bool pause, bool value) { _replay.notices.push_back({_replay.frames, pause, value}); }

void ReplayRecorder::OnInputEvent(const engine::InputState::Event& e) {
    // The queue keeps only where a run of pointer moves ends; so does the recording, or a
    // mouse moved about the window would fill it.
    if (!_replay.input.empty()) {
        Replay::InputEvent& last = _replay.input.back();
        using Type = engine::InputState::Event::Type;
        const bool sameMove = (e.type == Type::MouseMove && last.event.fromTouch == e.fromTouch) ||
                              (e.type == Type::TouchMove && last.event.device == e.device);
        // Only the last event is looked at, so move, press, move stays three events and the press
        // keeps its place. Moves of different frames stay apart too, since each frame must get its
        // own position back.
        if (last.frame == _replay.frames && last.event.type == e.type && sameMove) {
            last.event.vector = e.vector;
            return;
        }
    }
    _replay.input.push_back({_replay.frames, e});
}

bool ReplayRecorder::LiveCarPosition(engine::Vector3& out) {
    const GamePlay* race = GamePlay::Instance();
    const PlayerMovement* car = race && race->GamePlayStarted ? race->player.Get() : nullptr;
    if (!car) return false;
    out = car->transform()->position();
    return true;
}

void ReplayRecorder::AfterFrame() {
    if (_clock) _replay.frameMicros.push_back(_clock->LastStep());
    // Stamped before the count moves on, so the player sets this size ahead of the same frame. The
    // first frame always adds an entry; later ones do so only on a change.
    const Replay::ScreenChange screen{_replay.frames, engine::Screen::width(), engine::Screen::height(),
                                      engine::Screen::dpi()};
    const auto& seen = _replay.screens;
    if (seen.empty() || seen.back().width != screen.width || seen.back().height != screen.height ||
        seen.back().dpi != screen.dpi)
        _replay.screens.push_back(screen);
    // Checkpoints and trackStart below use the new count, the number of frames finished.
    ++_replay.frames;
    if (_replay.frames % CHECKPOINT_FRAMES == 0)
        _replay.checkpoints.push_back({_replay.frames, engine::StateHash::Compute(_runtime)});
    engine::Vector3 position;
    const bool live = LiveCarPosition(position);
    if (live && !_tracking && _replay.track.empty()) {
        _tracking = true;
        _replay.trackStart = _replay.frames;
    }
    // One path per recording: from the first live frame to the end of the race, holding the
    // last position while the race clock stands.
    if (_tracking) {
        // One entry a frame keeps the index tied to the frame: with trackStart 301, track[10] is
        // the position after frame 311. Leaving out the frames where the car isn't live would
        // shift all later ones.
        if (live) _replay.track.push_back(position);
        else if (!_replay.track.empty()) _replay.track.push_back(_replay.track.back());
    }
}

}  // namespace game
