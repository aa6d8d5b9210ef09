#pragma once

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The in-race display. For now it keeps the road timer sheet state; the readouts, bars, signs
// and controls come with the in-race display work.
class InGameUIPage : public engine::MonoBehaviour {
public:
    // The page once it has been shown (it wakes then); none before. The screen manager will hand
    // the page out itself.
    static InGameUIPage* Current() { return _current.Get(); }

    void Awake() override { _current = this; }
    void OnDestroy() override {
        if (_current.Get() == this) _current.Reset();
    }

    // The kind of sheet the car is on, and whether the sheet indicator shows.
    void ShowHideOnTimerSheet(bool isPositive, bool status) {
        isPositiveTimer = isPositive;
        _timerSheetShown = status;
    }
    bool IsTimerSheetShown() const { return _timerSheetShown; }

    bool isPositiveTimer = false;

private:
    static inline engine::Handle<InGameUIPage> _current;
    bool _timerSheetShown = false;
};

}  // namespace game
