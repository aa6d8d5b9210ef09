#include "game/race/MiniTimer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "game/frontend/UIManager.h"
#include "game/race/InGameUIPage.h"

namespace game {

TR_REGISTER_TYPE(MiniTimer, MonoBehaviour) {
    TR_FIELD(highSpeed);
    TR_FIELD(timerText);
    TR_STATE(timer);
    TR_STATE(_sec);
}

namespace {
constexpr float WRAP_SECONDS = 60.0f;
}  // namespace

// The shown seconds start over too: a sign shown and hidden again before the next frame must
// not hand in the seconds of its previous showing a second time.
void MiniTimer::OnEnable() {
    timer = 0.0f;
    SetSeconds(0.0f);
}

void MiniTimer::Update() {
    timer += Time::deltaTime();
    SetSeconds(std::fmod(timer, WRAP_SECONDS));
}

void MiniTimer::OnDisable() {
    UIManager* screens = UIManager::Instance();
    InGameUIPage* page = screens ? screens->inGamePage.Get() : nullptr;
    if (!page) return;
    if (highSpeed) page->timeHighSpeed += _sec;
    else page->timeWrongLane += _sec;
}

void MiniTimer::SetSeconds(float value) {
    _sec = value;
    if (Text* text = timerText.Get()) {
        char buffer[32];
        const int n = std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
        if (n > 0) text->SetText(std::string_view(buffer, static_cast<size_t>(n)));
    }
}

}  // namespace game
