/*
 * Picks a quality level from the median of measured frame times, or applies the stored one. Start
 * decides between the two, so it has to run before LateFrame, which fills the sample array,
 * chooses once and from then on only stores level changes made elsewhere.
 */
#include "desktop/QualityProbe.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"

namespace desktop {

using engine::PlayerPrefs;
using engine::QualitySettings;

// A median of 1/60 s lies between the first two limits and gives level 2.
int QualityProbe::LevelFor(double medianSeconds, bool softwareRenderer) {
    // Multisampling costs a software rasteriser every pixel again: it keeps the default look.
    if (medianSeconds <= 1.0 / 90.0) return softwareRenderer ? 3 : 5;
    if (medianSeconds <= 1.0 / 50.0) return 2;
    if (medianSeconds <= 1.0 / 35.0) return 1;
    return 0;
}

void QualityProbe::Start(bool softwareRenderer) {
    _software = softwareRenderer;
    _seen = 0;
    _measuring = !PlayerPrefs::HasKey(PREF_KEY);
    if (!_measuring) QualitySettings::SetQualityLevel(PlayerPrefs::GetInt(PREF_KEY, QualitySettings::GetQualityLevel()));
    _stored = _measuring ? -1 : QualitySettings::GetQualityLevel();
}

void QualityProbe::LateFrame() {
    if (!_measuring) {
        if (_stored >= 0 && QualitySettings::GetQualityLevel() != _stored) {
            _stored = QualitySettings::GetQualityLevel();
            PlayerPrefs::SetInt(PREF_KEY, _stored);
        }
        return;
    }
    if (_seen++ < SKIP_FRAMES) return;
    // Frame 31 fills index 0 and frame 120 index 89, after which the choice is made.
    _frames[static_cast<size_t>(_seen - SKIP_FRAMES - 1)] =
        _workSeconds ? static_cast<float>(_workSeconds()) : engine::Time::unscaledDeltaTime();
    if (_seen - SKIP_FRAMES < MEASURE_FRAMES) return;
    // Only the middle element has to be in place; a few stalled frames barely move it.
    std::nth_element(_frames.begin(), _frames.begin() + MEASURE_FRAMES / 2, _frames.end());
    const double median = _frames[MEASURE_FRAMES / 2];
    _measuring = false;
    _stored = LevelFor(median, _software);
    QualitySettings::SetQualityLevel(_stored);
    PlayerPrefs::SetInt(PREF_KEY, _stored);
    if (_onChosen) _onChosen(_stored);
    engine::Log::Infof("Quality level {0} chosen for {1:.1f} ms per frame", _stored, median * 1000.0);
}

}  // namespace desktop
