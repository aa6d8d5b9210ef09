#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class GameOverPage;
class MiniTimeTrialTimer;
class PlayerMovement;

// The screen shown while a run is played: readouts, meters, signs, the touch controls and the
// pause and quit buttons. Taps land here and are passed on to the race controller and the car.
class InGameUIPage : public engine::MonoBehaviour {
public:
    static constexpr float FIRST_REFRESH = 0.1f;     // s of race time before the first refresh
    static constexpr float REFRESH_INTERVAL = 0.12f; // s of race time between refreshes
    static constexpr float SPEED_STEP = 1.0f;        // m/s the speed must move to be rewritten
    static constexpr float QUIT_PROMPT_TIME = 3.0f;  // s of engine time the quit prompt stays
    static constexpr float SPEED_READOUT_FACTOR = 3.0f;  // readout units per m/s
    static constexpr float RESURRECTION_TIME = 10.0f;    // s added by a bought continue
    static constexpr float GO_SHOWN_TIME = 0.8f;         // s of engine time "GO!" stays up
    static constexpr float SUBTITLE_TIME = 2.5f;         // s a subtitle stays up
    static constexpr const char* CHECKPOINT_SUBTITLE = "[Checkpoint]";
    static constexpr const char* ENDING_TIME_SUBTITLE = "[Time running out]";

    // The player's choice of subtitles for the sounds that tell something.
    static inline bool subtitles = false;

    // Hooks the pause button's press to PauseClicked.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The race controller's car; none without a race controller.
    PlayerMovement* pD() const;
    int32_t InterfaceDistance() const { return interfaceDistance; }
    bool asked4Quit() const { return _quitAsked; }
    // Shows or hides the quit prompt to match.
    void Setasked4Quit(bool value);

    // Called by the front end and the race.
    void SetActive(bool state);
    void NowStartGame();
    void UpdateIngameCoinsText();
    void GameOver();
    void RessurectPlayer();
    // Hides both signs, so that their timers hand in the seconds shown so far.
    void HandInSigns();
    void IsInWrongLane(bool val);
    void ShowHideOnTimerSheet(bool isPositive, bool status);
    // Whether the timer-sheet indicator shows.
    bool IsTimerSheetShown() const;
    void OnClickResume();
    void OnClickHome();
    void OnRestartRace() { interfaceDistance = 0; }
    void MissionCompleted();
    // The ready-go countdown: a number above 0 shows it, 0 shows "GO!" for a moment, below 0 hides.
    void ShowCountdown(int32_t number);
    // Puts a sound's subtitle up for SUBTITLE_TIME when the player wants subtitles.
    void ShowSubtitle(const std::string& line);

    // The page's own controls.
    void PauseClicked();
    void TriggerNitro(bool nitroRun);
    void TriggerSlowMo();
    void OnLeftPointer(bool down);
    void OnRightPointer(bool down);
    void OnUpPointer(bool down);
    void OnDownPointer(bool down);
    void OnClickQuitMulti();

    void ActivatePausePanel(bool activate);
    void UpdateSharedData();
    void UpdateDistanceTime();
    void SetSpeedData(bool first);

    // Front-end objects switched by the home action (inGamePage is not used).
    engine::Handle<engine::GameObject> GamePlayPanel;
    engine::Handle<engine::GameObject> LandingPage;
    engine::Handle<engine::GameObject> garage;
    engine::Handle<engine::GameObject> garageUi;
    engine::Handle<engine::GameObject> inGamePage;
    engine::Handle<engine::GameObject> Popus;
    engine::Handle<engine::GameObject> MainCamera;
    engine::Handle<engine::Text> coinsText;
    engine::Handle<engine::Text> nitroCountText;  // not used
    engine::Handle<engine::Text> speedText;
    engine::Handle<engine::Text> meterText;
    engine::Handle<engine::Text> timeText;
    engine::Handle<engine::GameObject> highSpeedObj;
    engine::Handle<engine::GameObject> wrongLaneObj;
    engine::Handle<engine::GameObject> coinsBg;
    engine::Handle<engine::GameObject> timerObj;
    engine::Handle<engine::GameObject> slowmoBtn;
    engine::Handle<MiniTimeTrialTimer> timerSheetObj;
    engine::Handle<GameOverPage> gameOverPage;
    engine::Handle<engine::Image> nitroBarIndicator;
    engine::Handle<engine::Image> slowmoBar;
    engine::Handle<engine::Button> pauseButton;
    float updateTimer = FIRST_REFRESH;  // s of race time to the next distance and time refresh
    float prevVal = 0.0f;               // m/s last written to the speed readout
    // One control group per input mode: 0 tilt, 1 buttons, 2 automatic throttle.
    std::vector<engine::Handle<engine::GameObject>> inputModeUI;
    int32_t interfaceDistance = 0;  // m shown and used by the results
    float timeWrongLane = 0.0f;     // s the wrong-lane sign was visible
    float timeHighSpeed = 0.0f;     // s the high-speed sign was visible
    bool isPositiveTimer = false;   // the kind of the road timer sheet the car is on
    engine::Handle<engine::GameObject> quitSureObj;
    engine::Handle<engine::GameObject> quitBtn;
    engine::Handle<engine::Text> countdownText;
    engine::Handle<engine::GameObject> subtitleObj;  // the subtitle's backing, shown with it
    engine::Handle<engine::Text> subtitleText;
    bool _quitAsked = false;

private:
    engine::Routine PauseGameTask();
    engine::Routine WaitAndHide();
    engine::Routine HideGo();
    engine::Routine HideSubtitle();

    bool _pausing = false;  // a pause press waits for the end of its frame
    int32_t _pauseListener = 0;
    engine::Handle<engine::Button> _pauseListenerOn;
    engine::RoutineHandle _hideGo;
    engine::RoutineHandle _hideSubtitle;
};

}  // namespace game
