#pragma once

#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

#include "game/foundation/TimeManager.h"
#include "game/foundation/TimeSource.h"

namespace game {

// A small finite-state-machine kit. Callbacks get the machine and the clock's total time (never
// a frame step): a state measures how long it has been active from the time handed to onEnter.
struct FSM {
    // A callback taking the machine and a time in seconds.
    template <typename T>
    using Function = std::function<void(T&, float)>;

    template <typename T, typename K>
    struct State {
        K key;
        Function<T> onEnter;
        Function<T> onExec;
        Function<T> onExit;
    };

    // T is the concrete machine, deriving from Object<T, K>; K is the state key.
    template <typename T, typename K>
    class Object {
    public:
        // Runs on the master clock of whichever TimeManager is current when a callback runs.
        Object() = default;
        explicit Object(game::TimeSource* source) : _timeSource(source) {}
        Object(const Object&) = delete;
        Object& operator=(const Object&) = delete;

        // Each key once, with all three callbacks; false (and nothing added) otherwise.
        bool AddState(const K& key, Function<T> onEnter, Function<T> onExec, Function<T> onExit) {
            if (!onEnter || !onExec || !onExit || _states.count(key)) return false;
            _states.emplace(key, FSM::State<T, K>{key, std::move(onEnter), std::move(onExec), std::move(onExit)});
            return true;
        }

        // No value while no state is current (none entered yet, or an unknown key was written).
        std::optional<K> State() const { return _state ? std::optional<K>(_state->key) : std::nullopt; }
        std::optional<K> PrevState() const { return _prevState ? std::optional<K>(_prevState->key) : std::nullopt; }

        // Leaves the current state (even for the same key) and enters the one under `key`; an
        // unknown key leaves the machine without a current state.
        void SetState(const K& key) {
            float now = Now();
            _prevState = _state;
            if (_prevState) _prevState->onExit(Self(), now);
            auto it = _states.find(key);
            if (it == _states.end()) {
                _state = nullptr;
                return;
            }
            _state = &it->second;
            _state->onEnter(Self(), now);
        }

        // The explicit source, or the current master source when none was given.
        game::TimeSource* TimeSource() const {
            if (_timeSource) return _timeSource;
            TimeManager* manager = TimeManager::Instance();
            return manager ? manager->MasterSource() : nullptr;
        }
        // None goes back to following the master source.
        void SetTimeSource(game::TimeSource* source) { _timeSource = source; }

        void Step() {
            if (_state) _state->onExec(Self(), Now());
        }

    protected:
        ~Object() = default;

    private:
        T& Self() { return static_cast<T&>(*this); }
        float Now() const {
            game::TimeSource* source = TimeSource();
            return source ? source->TotalTime() : 0.0f;
        }

        game::TimeSource* _timeSource = nullptr;
        std::unordered_map<K, FSM::State<T, K>> _states;
        FSM::State<T, K>* _state = nullptr;
        FSM::State<T, K>* _prevState = nullptr;
    };
};

}  // namespace game
