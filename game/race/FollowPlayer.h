#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "game/foundation/EngineTypes.h"
#include "game/race/CamMode.h"

namespace game {

class GameSettings;
class PlayerMovement;

// The in-race chase camera: follows the player car from behind in one of three framings, eases
// between framings, has a slow-motion framing and shakes on demand. A FiniteStateMachine on the
// same object drives it with "OnFollowCharaEnter" once and "OnFollowCharaExec" every frame after
// all other per-frame work.
class FollowPlayer : public engine::MonoBehaviour {
public:
    struct ShakeData {
        ShakeData() = default;
        ShakeData(float duration_, float noise_, float smoothTime_)
            : duration(duration_), noise(noise_), smoothTime(smoothTime_) {}
        float duration = 0.0f;    // s
        float noise = 0.0f;       // amplitude, m
        float smoothTime = 0.0f;  // s to reach the amplitude; 0 or less: at once
    };

    static constexpr float cameraSwitchTime = 0.7f;  // s, easing of a mode change
    static constexpr float slowmoEnterTime = 1.2f;   // s, easing into the slow-motion framing
    static constexpr int32_t MODE_COUNT = 3;  // the chase framings; views past them are authored after them
    static constexpr float SIDE_FOLLOW = 0.8f;  // share of the car's sideways position followed
    static constexpr float SHAKE_MAX_SPEED = 300.0f;
    static constexpr float NOISE_CHASE_RATE = 8.0f;  // 1/s
    static constexpr float SLOWMO_TIME_SCALE = 0.5f;
    static constexpr float SLOWMO_FIXED_STEP = 0.01f;  // s
    static constexpr float NORMAL_TIME_SCALE = 1.0f;
    static constexpr float NORMAL_FIXED_STEP = 0.02f;  // s

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // The enabled camera of the race, or none.
    static FollowPlayer* Current();

    int32_t cameraIndex() const { return c_Index; }
    // The number of views C cycles through: every authored framing (at least the three chase ones).
    int32_t ViewCount() const;
    // Past the last view selects mode 0.
    void SetcameraIndex(int32_t value);
    // Field of view and shake strength from the player's settings, in effect at once.
    void ApplySettings(const GameSettings& settings);
    void ChangeCameraMode();
    void ChangeCamera();
    void StartEasing(const engine::Vector3& goalSource, const engine::Vector3& goalTarget, float duration);
    // The third argument is not used.
    engine::Vector3 EaseTo(const engine::Vector3& source, const engine::Vector3& goalSource,
                           const engine::Vector3& defaultGoal);
    void StartShakeCamera(const ShakeData& data);
    void ShakeCamera(float deltaTime);
    void StopShakeCamera();
    // Time scale 0.5 and fixed step 0.01 s when set; 1 and 0.02 s when cleared.
    void SetSlowmo(bool value);
    void OnSlowMoActive(bool active);
    void OnReset();
    void NoFirstFrame();
    PlayerMovement* pD() const;

    // State callbacks, sent by the state machine with the master clock's total time.
    void OnFollowCharaEnter(float time);
    void OnFollowCharaExec(float time);
    void OnFollowCharaExit(float time);

    engine::Handle<engine::Camera> thisCam;
    std::vector<CamMode> camModes;  // three framings, indices 0..2
    CamMode camSlowMo;
    engine::Vector3 noise;  // current shake direction; zero when not shaking
    float noiseStrength = 0.0f;
    float noiseStrengthVel = 0.0f;
    ShakeData currentShakeData;
    bool interpolating = false;
    bool shakeCameraActive = false;
    float shakeStartTime = 0.0f;
    float startEaseTime = 0.0f;
    float easeTimeDuration = 1.0f;  // s
    engine::Vector3 goalSourceOffset;
    engine::Vector3 goalTargetOffset;
    engine::Vector3 lastSourceOffset;
    engine::Vector3 lastTargetOffset;
    int32_t c_Index = 0;
    engine::Handle<engine::Button> cameraSwitchBtn;
    engine::Handle<engine::Button> sloMoButton;
    engine::Handle<engine::GameObject> dashboard;  // the cockpit's dashboard, shown in its view
    // From the settings: added to each framing's field of view (60 leaves them as authored), and
    // the share of every shake's amplitude (0 keeps the camera still).
    float fieldOfViewOffset = 0.0f;  // degrees
    float shakeFactor = 1.0f;
    bool reducedMotion = false;      // no slow-motion framing

private:
    static float Now();
    void RememberView() const;
    void ShowDashboard();
    // A view from on the car (bumper, cockpit) does not draw the car it rides on.
    void HideCarInView(PlayerMovement* car);
    void RestoreHiddenCar();
    const CamMode* Mode(int32_t index) const;
    static void ApplyTiming(float timeScale, float fixedStep);

    engine::Handle<engine::GameObject> _hiddenCar;
    std::vector<engine::Handle<engine::MeshRenderer>> _hiddenRenderers;  // those this camera switched off
};

}  // namespace game
