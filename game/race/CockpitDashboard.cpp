/*
 * Converts the player car's speed into a whole-number readout, and from that into segment masks
 * and a needle angle. Digits and needle both derive from the same readout, so they cannot
 * disagree. Show compares it with shownReadout and stops early when nothing has changed.
 */
#include "game/race/CockpitDashboard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflect.h"
#include "engine/math/Quaternion.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"
#include "game/race/PlayerMovement.h"

namespace game {

TR_REGISTER_TYPE(CockpitDashboard, MonoBehaviour) {
    TR_FIELD(segments);
    TR_FIELD(needle);
    TR_FIELD(fullScaleReadout);
    TR_FIELD(zeroAngle);
    TR_FIELD(fullAngle);
    TR_STATE(shownReadout);
}

namespace {

//                                  0     1     2     3     4     5     6     7     8     9
constexpr uint8_t DIGIT_SEGMENTS[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

}  // namespace

int32_t CockpitDashboard::Readout(float speed) {
    // The negated comparison also sends NaN to 0.
    if (!(speed > 0.0f)) return 0;
    const float shown = std::ceil(speed * InGameUIPage::SPEED_READOUT_FACTOR);
    // The limit is checked as a float first, because casting a float outside the integer's range
    // is undefined.
    return shown >= static_cast<float>(MAX_READOUT) ? MAX_READOUT : static_cast<int32_t>(shown);
}

uint8_t CockpitDashboard::SegmentsOf(int32_t digit) { return digit >= 0 && digit <= 9 ? DIGIT_SEGMENTS[digit] : 0; }

CockpitDashboard::DigitMasks CockpitDashboard::MasksOf(int32_t readout) {
    readout = std::clamp(readout, 0, MAX_READOUT);
    DigitMasks masks{};
    int32_t rest = readout;
    // Works from the units leftwards: 45 gives 5, then 4, then nothing left, so the first digit
    // stays dark. In 105 the middle zero is lit because a 1 still remains.
    for (int32_t i = DIGITS - 1; i >= 0; --i) {
        const bool leadingZero = rest == 0 && i < DIGITS - 1;
        masks[static_cast<size_t>(i)] = leadingZero ? 0 : SegmentsOf(rest % 10);
        rest /= 10;
    }
    return masks;
}

float CockpitDashboard::NeedleAngle(int32_t readout) const {
    // Avoids dividing by zero; the needle just rests.
    if (fullScaleReadout <= 0.0f) return zeroAngle;
    // A readout of 240 on a 480 scale gives 0.5, and 135 - 270 * 0.5 = 0 degrees.
    const float t = std::clamp(static_cast<float>(readout) / fullScaleReadout, 0.0f, 1.0f);
    return zeroAngle + (fullAngle - zeroAngle) * t;
}

void CockpitDashboard::LateUpdate() {
    const GamePlay* race = GamePlay::Instance();
    const PlayerMovement* car = race ? race->player.Get() : nullptr;
    Show(car ? car->Speed() : 0.0f);
}

void CockpitDashboard::Show(float speed) {
    const int32_t readout = Readout(speed);
    // shownReadout starts at -1, which no readout equals, so the first call sets everything, even
    // at speed 0.
    if (readout == shownReadout) return;
    shownReadout = readout;
    const DigitMasks masks = MasksOf(readout);
    // A shorter segment list lights what it has, and extra entries are ignored.
    const size_t count = std::min(segments.size(), static_cast<size_t>(DIGITS * SEGMENTS));
    for (size_t i = 0; i < count; ++i) {
        engine::MeshRenderer* segment = segments[i].Get();
        if (!segment) continue;
        // Entry 9, for example, is digit 9 / 7 = 1 and segment 9 % 7 = 2, the lower right of the
        // middle digit.
        const bool lit = (masks[i / SEGMENTS] >> (i % SEGMENTS)) & 1u;
        if (segment->enabled() != lit) segment->SetEnabled(lit);
    }
    if (engine::Transform* pointer = needle.Get())
        pointer->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, NeedleAngle(readout)));
}

}  // namespace game
