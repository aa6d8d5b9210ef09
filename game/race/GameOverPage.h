#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class GameOverItem;
class InGameUIPage;

// The results of a run: first, where the run allows it, the offer to continue for coins; then
// the five result rows and the total reward. Records the run in the profile and reports it to
// the game services.
class GameOverPage : public engine::MonoBehaviour {
public:
    static constexpr int32_t SAVE_ME_COST = 100;  // coins
    // s of real time the continue offer stays up; then it is declined for the player.
    static constexpr float OFFER_SECONDS = 10.0f;
    static constexpr float WRONG_LANE_ACHIEVEMENT_SECONDS = 30.0f;
    static constexpr int32_t TIME_TRIAL_ACHIEVEMENT_METERS = 5000;
    static constexpr double ACHIEVEMENT_PROGRESS = 100.0;
    // Level progress per metre, drawn for every run.
    static constexpr float PROGRESS_PER_METER_MIN = 0.001f;
    static constexpr float PROGRESS_PER_METER_MAX = 0.005f;

    // Collects the rows: all five must be active now.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetActive(bool state);
    void ShowGameOver(bool endGame);
    void ComputeProgress();
    void OnClickAgainstCoins();
    void DontContinue() { ShowGameOver(true); }
    void OnClickQuitRestart(bool quit);
    // Ask the program for the run's replay, or for its last hit in slow motion.
    void OnClickWatchReplay();
    void OnClickWatchLastHit();
    // Counts the total up from startingValue to targetValue; the values in between are shown
    // with group separators.
    engine::Routine IncrementCoroutine(engine::Handle<engine::Text> text, int32_t targetValue, int32_t startingValue);

    // Objects switched when leaving to the garage.
    engine::Handle<engine::GameObject> garage;
    engine::Handle<engine::GameObject> MainCamera;
    engine::Handle<engine::GameObject> inGamePage;
    engine::Handle<engine::Button> saveMeBtn;  // not read
    engine::Handle<engine::GameObject> saveMePanel;
    engine::Handle<engine::GameObject> gameOverPanel;
    // Shown on the results panel while the run is recorded; the last hit's only after a hit.
    engine::Handle<engine::GameObject> watchReplayButton;
    engine::Handle<engine::GameObject> watchLastHitButton;
    engine::Handle<engine::Transform> gameOverItemsParent;
    engine::Handle<engine::Text> totalCurrencyWonText;
    engine::Handle<engine::Text> saveMeTimerText;  // whole seconds the offer has left
    engine::Handle<engine::Image> saveMeTimerBar;  // filled by the time the offer has left
    std::vector<engine::Handle<GameOverItem>> gameOverItems;  // found under gameOverItemsParent
    int32_t totalCurrency = 0;
    int32_t totalScore = 0;

private:
    engine::Routine OfferCountdown();
    void ShowOfferTime(float secondsLeft);
    void CentreWatchReplay(bool besideLastHit);
    static InGameUIPage* Display();
    static void ResumeIfPaused();
    static void FillHearts();
    GameOverItem* Row(int index) const;

    engine::RoutineHandle _offer;
};

}  // namespace game
