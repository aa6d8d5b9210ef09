/*
 * Scrolls a strip to the left by a wrapped offset and then asks for the prize. StartSpin picks the
 * curve and starts the coroutine Run, which turns elapsed time into an offset with OffsetAt each
 * frame and places the strip with SetOffset. Positions are measured from startPosition, so Awake
 * has to run before a spin.
 */
#include "game/progression/AnimationList.h"

#include <cmath>

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/EasingG.h"
#include "game/progression/SpinManager.h"

namespace game {

namespace {
// The reel this part belongs to: the page above it, else the one the scene has.
SpinManager* OwnerOf(const engine::Component& c) {
    if (auto* spin = c.GetComponentInParent<SpinManager>()) return spin;
    return SpinManager::Instance();
}
}  // namespace

TR_REGISTER_TYPE(AnimationList, MonoBehaviour) {
    TR_FIELD(animCurves);
    TR_FIELD(animCurve);
    TR_FIELD(tileSizeX);
    TR_FIELD(startPosition);
    TR_FIELD(newPosition);
}

float AnimationList::Evaluate(Curve curve, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    switch (curve) {
        case Curve::OutQuad:
            return EasingG::EaseOutQuad(t, 0.0f, 1.0f, 1.0f);
        case Curve::OutCubic:
            return EasingG::EaseOutCubic(t, 0.0f, 1.0f, 1.0f);
        case Curve::OutQuart:
            return EasingG::EaseOutQuart(t, 0.0f, 1.0f, 1.0f);
        case Curve::OutQuint:
            return EasingG::EaseOutQuint(t, 0.0f, 1.0f, 1.0f);
        case Curve::OutSine:
            return EasingG::EaseOutSine(t, 0.0f, 1.0f, 1.0f);
        case Curve::OutCirc:
            return EasingG::EaseOutCirc(t, 0.0f, 1.0f, 1.0f);
    }
    // A value outside the enumerators moves the strip linearly.
    return t;
}

void AnimationList::Awake() {
    // A UI element is measured by its anchored position, anything else by its local one. SetOffset
    // makes the same choice, and the two must agree or the strip would jump.
    if (auto* rt = GetComponent<engine::RectTransform>()) {
        Vector2 p = rt->anchoredPosition();
        startPosition = Vector3(p.x, p.y, 0.0f);
    } else {
        startPosition = transform()->localPosition();
    }
    newPosition = startPosition;
}

float AnimationList::OffsetAt(Curve curve, float travel, float t) const {
    // Without a tile length there is nothing to wrap by, and fmod by zero would give NaN.
    if (tileSizeX <= 0.0f) return 0.0f;
    // fmod keeps the sign of the travel, so a negative rest is moved up by one tile. With a tile
    // of 60, a travel of 400 ends at 40, and -400 leaves -40, which becomes 20.
    float offset = std::fmod(travel * Evaluate(curve, t), tileSizeX);
    return offset < 0.0f ? offset + tileSizeX : offset;
}

void AnimationList::SetOffset(float offset) {
    _offset = offset;
    // Taken from the start and not from the current position, so repeated calls don't add up.
    newPosition = startPosition - Vector3(offset, 0.0f, 0.0f);
    if (auto* rt = GetComponent<engine::RectTransform>())
        rt->SetAnchoredPosition({newPosition.x, newPosition.y});
    else
        transform()->SetLocalPosition(newPosition);
}

void AnimationList::StartSpin(int32_t curveIndex, float travel) {
    // The index selects from animCurves, not from the enum: by default 3 means OutSine, not
    // OutQuint. An index outside the list keeps the curve used before.
    if (!animCurves.empty() && curveIndex >= 0 && curveIndex < static_cast<int32_t>(animCurves.size()))
        animCurve = animCurves[static_cast<size_t>(curveIndex)];
    StartCoroutine(Run(travel));
}

engine::Routine AnimationList::Run(float travel) {
    _running = true;
    float t = 0.0f;
    while (t < SPIN_SECONDS) {
        SetOffset(OffsetAt(animCurve, travel, t / SPIN_SECONDS));
        co_await engine::NextFrame();
        t += engine::Time::deltaTime();
    }
    // The end of the travel exactly, whatever the frame times were; the pointer's contacts
    // settle in the next physics step before the prize is read.
    SetOffset(OffsetAt(animCurve, travel, 1.0f));
    co_await engine::WaitForFixedUpdate();
    // Cleared before the reward call, so Running() is already false inside RewardPlayer.
    _running = false;
    if (SpinManager* spin = OwnerOf(*this)) spin->RewardPlayer();
}

}  // namespace game
