/*
 * Moves the race camera from a pivot near the car plus two eased offsets, one for the camera's
 * position and one for the point it looks at. View changes and slow motion set new goals through
 * StartEasing; OnFollowCharaExec carries the last offsets towards them and adds shake noise to the
 * position. c_Index picks the framing on which the pivot, field of view, dashboard and car hiding
 * depend. Eases and shakes are timed on TimeManager's master clock, and the engine's time scale is
 * put back to normal on enable and disable.
 */
#include "game/foundation/GameMessages.h"
#include "game/race/FollowPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "game/foundation/EasingG.h"
#include "game/foundation/TimeManager.h"
#include "game/frontend/GameSettings.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerMovement.h"

namespace game {

using ShakeData = FollowPlayer::ShakeData;
TR_REGISTER_NAMED(FollowPlayer_ShakeData, ShakeData, void, "FollowPlayer.ShakeData") {
    TR_FIELD(duration);
    TR_FIELD(noise);
    TR_FIELD(smoothTime);
}

TR_REGISTER_TYPE(FollowPlayer, MonoBehaviour) {
    TR_FIELD(thisCam);
    TR_FIELD(camModes);
    TR_FIELD(camSlowMo);
    TR_FIELD(noise);
    TR_STATE(noiseStrength);
    TR_STATE(noiseStrengthVel);
    TR_STATE(currentShakeData);
    TR_STATE(interpolating);
    TR_STATE(shakeCameraActive);
    TR_STATE(shakeStartTime);
    TR_STATE(startEaseTime);
    TR_FIELD(easeTimeDuration);
    TR_STATE(goalSourceOffset);
    TR_STATE(goalTargetOffset);
    TR_STATE(lastSourceOffset);
    TR_STATE(lastTargetOffset);
    TR_STATE(c_Index);
    TR_FIELD(cameraSwitchBtn);
    TR_FIELD(sloMoButton);
    TR_FIELD(dashboard);
    t.Handler<&FollowPlayer::OnFollowCharaEnter>(msg::OnFollowCharaEnter);
    t.Handler<&FollowPlayer::OnFollowCharaExec>(msg::OnFollowCharaExec);
    t.Handler<&FollowPlayer::OnFollowCharaExit>(msg::OnFollowCharaExit);
    t.Handler<&FollowPlayer::ChangeCameraMode>(msg::ChangeCameraMode);
    t.Handler<&FollowPlayer::StartShakeCamera>(msg::StartShakeCamera);
    t.Handler<&FollowPlayer::StopShakeCamera>(msg::StopShakeCamera);
    t.Handler<&FollowPlayer::OnSlowMoActive>(msg::OnSlowMoActive);
    t.Handler<&FollowPlayer::OnReset>(msg::OnReset);
    t.Handler<&FollowPlayer::NoFirstFrame>(msg::NoFirstFrame);
}

namespace {

FollowPlayer* _currentFollower = nullptr;

// Critically damped approach of a value towards a target, limited to maxSpeed.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    // The floor keeps omega finite when the smoothing time is zero or negative.
    smoothTime = std::fmax(0.0001f, smoothTime);
    if (dt <= 0.0f) return current;
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Limiting the distance limits the speed: at 300 per second and 0.5 s, at most 150 of the gap
    // is acted on.
    const float maxChange = maxSpeed * smoothTime;
    float change = current - target;
    if (change > maxChange) change = maxChange;
    if (change < -maxChange) change = -maxChange;
    const float limitedTarget = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = limitedTarget + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

}  // namespace

float FollowPlayer::Now() {
    TimeSource* master = TimeManager::Master();
    return master ? master->TotalTime() : 0.0f;
}

// Returns null for an index without an authored framing, which ViewCount can allow, so callers
// must check.
const CamMode* FollowPlayer::Mode(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(camModes.size())) return nullptr;
    return &camModes[static_cast<size_t>(index)];
}

void FollowPlayer::ApplyTiming(float timeScale, float fixedStep) {
    Time::SetTimeScale(timeScale);
    Time::SetFixedDeltaTime(fixedStep);
}

void FollowPlayer::Awake() { easeTimeDuration = 1.0f; }

void FollowPlayer::OnEnable() {
    _currentFollower = this;
    ApplySettings(GameSettings::Current());
    ApplyTiming(NORMAL_TIME_SCALE, NORMAL_FIXED_STEP);
}

void FollowPlayer::OnDisable() {
    RestoreHiddenCar();
    // Another camera may have been enabled in the meantime; its registration must survive this
    // one's shutdown.
    if (_currentFollower == this) _currentFollower = nullptr;
    ApplyTiming(NORMAL_TIME_SCALE, NORMAL_FIXED_STEP);
}

FollowPlayer* FollowPlayer::Current() { return _currentFollower; }

void FollowPlayer::ApplySettings(const GameSettings& settings) {
    // A setting 10 degrees above the minimum widens each framing by 10 degrees.
    fieldOfViewOffset = static_cast<float>(settings.fieldOfView - GameSettings::FOV_RANGE.min);
    shakeFactor = settings.ShakeFactor();
    reducedMotion = settings.reducedMotion;
    // A shake already running would otherwise go on until its time is up.
    if (shakeFactor <= 0.0f) StopShakeCamera();
    if (const CamMode* mode = Mode(c_Index))
        if (Camera* cam = thisCam.Get()) cam->fieldOfView = mode->foV + fieldOfViewOffset;
}

int32_t FollowPlayer::ViewCount() const {
    // With two authored framings this still gives 3; with more, GameSettings::CAMERA_VIEWS caps
    // the count, though never below 3.
    return std::max<int32_t>(MODE_COUNT, std::min<int32_t>(static_cast<int32_t>(camModes.size()), GameSettings::CAMERA_VIEWS));
}

void FollowPlayer::RememberView() const {
    const PlayerMovement* car = pD();
    if (!car) return;
    GameSettings& settings = GameSettings::Current();
    const int32_t id = static_cast<int32_t>(car->carId());
    // Choosing the view already stored for this car causes no commit.
    if (settings.CameraForCar(id) == c_Index) return;
    settings.SetCameraForCar(id, c_Index);
    GameSettings::Commit();
}

void FollowPlayer::ShowDashboard() {
    const CamMode* mode = Mode(c_Index);
    if (GameObject* board = dashboard.Get()) board->SetActive(mode && mode->dashboard);
}

void FollowPlayer::HideCarInView(PlayerMovement* car) {
    const CamMode* mode = Mode(c_Index);
    GameObject* hide = car && mode && mode->onCar ? car->gameObject() : nullptr;
    // This runs on each follow update, so an unchanged car returns early. A null target, from a
    // missing car or an outside view, falls through once to restore the hidden one.
    if (hide == _hiddenCar.Get()) return;
    RestoreHiddenCar();
    if (!hide) return;
    _hiddenCar = hide;
    for (engine::MeshRenderer* renderer : hide->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // Renderers that were already off are not recorded, so RestoreHiddenCar does not switch
        // them on by mistake.
        if (!renderer->enabled()) continue;
        renderer->SetEnabled(false);
        _hiddenRenderers.emplace_back(renderer);
    }
}

void FollowPlayer::RestoreHiddenCar() {
    for (const Handle<engine::MeshRenderer>& h : _hiddenRenderers)
        if (engine::MeshRenderer* renderer = h.Get()) renderer->SetEnabled(true);
    _hiddenRenderers.clear();
    _hiddenCar.Reset();
}

void FollowPlayer::Start() {
    if (const CamMode* first = Mode(0)) {
        // Setting both the last and the goal offsets gives the opening ease a defined starting
        // point.
        lastSourceOffset = goalSourceOffset = first->source;
        lastTargetOffset = goalTargetOffset = first->target;
    }
    currentShakeData = ShakeData(0.0f, 0.0f, 0.0f);
    // The race opens in the far framing, eased in from the near one, unless the player chose
    // another view for this car.
    c_Index = 2;
    if (const PlayerMovement* car = pD()) {
        const int32_t remembered = GameSettings::Current().CameraForCar(static_cast<int32_t>(car->carId()));
        if (remembered >= 0 && remembered < ViewCount()) c_Index = remembered;
    }
    ChangeCamera();
}

// Only stores the index; ChangeCamera must follow for the framing to take effect. With three
// views, stepping on from 2 asks for 3 and wraps to 0.
void FollowPlayer::SetcameraIndex(int32_t value) { c_Index = (value >= ViewCount() || value < 0) ? 0 : value; }

void FollowPlayer::ChangeCameraMode() {
    SetcameraIndex(c_Index + 1);
    ChangeCamera();
    RememberView();
}

void FollowPlayer::ChangeCamera() {
    const CamMode* mode = Mode(c_Index);
    if (!mode) return;
    if (Camera* cam = thisCam.Get()) cam->fieldOfView = mode->foV + fieldOfViewOffset;
    // The ease starts from the current last offsets, so a switch made halfway through another ease
    // does not jump.
    StartEasing(mode->source, mode->target, cameraSwitchTime);
    ShowDashboard();
}

void FollowPlayer::StartEasing(const Vector3& goalSource, const Vector3& goalTarget, float duration) {
    interpolating = true;
    startEaseTime = Now();
    easeTimeDuration = duration;
    goalSourceOffset = goalSource;
    goalTargetOffset = goalTarget;
}

// The caller passes the previous result as the source, so the curve applies to the distance still
// left, not to the whole way. At 0.35 s of a 0.7 s ease, the step covers half of what remains. A
// duration of zero settles at once, before the curve could divide by it.
Vector3 FollowPlayer::EaseTo(const Vector3& source, const Vector3& goalSource, const Vector3& /*defaultGoal*/) {
    if (!interpolating) return goalSource;
    const float t = Now() - startEaseTime;
    if (t >= easeTimeDuration) {
        // Past the end the curve would overshoot: settle on the goal.
        interpolating = false;
        return goalSource;
    }
    const float d = easeTimeDuration;
    return Vector3(EasingG::EaseInOutQuad(t, source.x, goalSource.x - source.x, d),
                   EasingG::EaseInOutQuad(t, source.y, goalSource.y - source.y, d),
                   EasingG::EaseInOutQuad(t, source.z, goalSource.z - source.z, d));
}

void FollowPlayer::OnFollowCharaEnter(float /*time*/) {}

void FollowPlayer::OnFollowCharaExec(float /*time*/) {
    PlayerMovement* car = pD();
    HideCarInView(car);
    if (!car) return;
    const Vector3 carPosition = car->transform()->position();
    const CamMode* mode = Mode(c_Index);
    const bool onCar = mode && mode->onCar;
    // Framing 0 stays on the road's centre line unless it is an on-car view. With the car at x =
    // 0.5, the other chase framings pivot at 0.4 and an on-car view at 0.5. The pivot's height is
    // always 0, so the car's own height does not move the camera.
    const float px = c_Index == 0 ? 0.0f : carPosition.x;
    const Vector3 pivot(onCar ? carPosition.x : SIDE_FOLLOW * px, 0.0f, carPosition.z);

    // Both offsets share one ease. When this call finds the time is up, it clears interpolating
    // and the next call returns its goal too, so position and look-at point settle together.
    lastSourceOffset = EaseTo(lastSourceOffset, goalSourceOffset, goalSourceOffset);
    lastTargetOffset = EaseTo(lastTargetOffset, goalTargetOffset, goalTargetOffset);

    Transform* self = transform();
    // Noise moves the camera but not the point it looks at, so a shake swings the view around a
    // steady target.
    self->SetPosition(pivot + lastSourceOffset + noise * noiseStrength);
    self->LookAt(pivot + lastTargetOffset, Vector3::up());

    TimeSource* master = TimeManager::Master();
    // Runs after the placement, so the noise computed here shows on the next update. A paused
    // master clock holds the noise as it is.
    if (master && !master->IsPaused() && shakeCameraActive) ShakeCamera(Time::fixedDeltaTime());
}

void FollowPlayer::OnFollowCharaExit(float /*time*/) {}

void FollowPlayer::StartShakeCamera(const ShakeData& data) {
    if (shakeFactor <= 0.0f) return;
    // A weaker shake cannot cut a stronger one short: 0.2 is dropped while 0.5 runs. An equal or
    // stronger one takes over and restarts the clock.
    if (shakeCameraActive && data.noise < currentShakeData.noise) return;
    currentShakeData = data;
    shakeCameraActive = true;
    shakeStartTime = Now();
}

void FollowPlayer::ShakeCamera(float deltaTime) {
    const float elapsed = Now() - shakeStartTime;
    if (elapsed <= currentShakeData.duration) {
        const float amplitude = currentShakeData.noise * shakeFactor;
        if (currentShakeData.smoothTime <= 0.0f)
            noiseStrength = amplitude;
        else
            noiseStrength = SmoothDamp(noiseStrength, amplitude, noiseStrengthVel,
                                       currentShakeData.smoothTime, SHAKE_MAX_SPEED, deltaTime);
        if (noiseStrength > 0.0f)
            noise += (Random::onUnitSphere() - noise) * (deltaTime * NOISE_CHASE_RATE);
        else
            noise = Vector3();
    }
    // Also resets the noise, so the camera returns to its unshaken position on the next update.
    if (elapsed >= currentShakeData.duration) StopShakeCamera();
}

void FollowPlayer::StopShakeCamera() {
    currentShakeData = ShakeData(0.0f, 0.0f, 0.0f);
    noiseStrength = 0.0f;
    noise = Vector3();
    shakeCameraActive = false;
}

void FollowPlayer::SetSlowmo(bool value) {
    // Halving the fixed step along with the time scale keeps physics at one step per 0.02 s of
    // real time.
    if (value)
        ApplyTiming(SLOWMO_TIME_SCALE, SLOWMO_FIXED_STEP);
    else
        ApplyTiming(NORMAL_TIME_SCALE, NORMAL_FIXED_STEP);
}

void FollowPlayer::OnSlowMoActive(bool active) {
    if (Button* button = sloMoButton.Get()) button->SetInteractable(!active);
    SetSlowmo(active);
    // Reduced motion keeps the player's framing through slow motion.
    if (active && reducedMotion) return;
    if (active)
        StartEasing(camSlowMo.source, camSlowMo.target, slowmoEnterTime);
    else
        ChangeCamera();
}

void FollowPlayer::OnReset() {
    // With no ease in progress, the next EaseTo returns the goal offsets directly.
    interpolating = false;
    shakeCameraActive = false;
}

void FollowPlayer::NoFirstFrame() {
    // Skips the opening ease: the camera takes its current framing at once.
    interpolating = false;
    lastSourceOffset = goalSourceOffset;
    lastTargetOffset = goalTargetOffset;
}

// Null when there is no race or no player car; callers check before use.
PlayerMovement* FollowPlayer::pD() const {
    GamePlay* race = GamePlay::Instance();
    return race ? race->player.Get() : nullptr;
}

}  // namespace game
