#include "app/StartupTimings.h"

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "game/frontend/UIManager.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"

namespace {

double BootSeconds() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The start time from /proc (clock ticks since boot), or none.
std::optional<double> ProcessStartBootSeconds() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The command name may hold spaces: the fields after it start behind its closing bracket.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    // State is field 3 of the whole line and start time field 22.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) return std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return std::nullopt;
}

bool LandingShown() {
    const game::UIManager* ui = game::UIManager::Instance();
    const engine::GameObject* landing = ui ? ui->landingPage.Get() : nullptr;
    return landing && landing->activeInHierarchy();
}

bool RaceShown() {
    const game::GamePlay* race = game::GamePlay::Instance();
    const game::UIManager* ui = game::UIManager::Instance();
    const game::InGameUIPage* page = ui ? ui->inGamePage.Get() : nullptr;
    return race && race->GamePlayStarted && race->player.Get() && page && page->gameObject()->activeInHierarchy();
}

bool ModeChosen() {
    const game::UIManager* ui = game::UIManager::Instance();
    const game::GamePlay* race = game::GamePlay::Instance();
    // The starter may hand on to the in-race display within the frame of the press.
    return (ui && (ui->currPage() == game::UIScreens::Init_Booster || ui->currPage() == game::UIScreens::PlayModeScreen)) ||
           (race && race->GamePlayStarted);
}

}  // namespace

double StartupTimings::SinceProcessStart() {
    static const std::optional<double> start = ProcessStartBootSeconds();
    static const double fallback = BootSeconds();
    return BootSeconds() - start.value_or(fallback);
}

void StartupTimings::BeforeFrame() { _frameStart = SinceProcessStart(); }

void StartupTimings::AfterFrame(bool presented) {
    const double now = SinceProcessStart();
    if (presented && !_landing && LandingShown()) _landing = now;
    // The press was routed during this frame, or between the last frame and this one.
    if (!_modePressed && ModeChosen()) _modePressed = _lastFrameEnd > 0.0 ? _lastFrameEnd : _frameStart;
    if (presented && _modePressed && !_raceShown && RaceShown()) _raceShown = now;
    _lastFrameEnd = now;
}

std::optional<double> StartupTimings::modeToRaceSeconds() const {
    if (!_modePressed || !_raceShown) return std::nullopt;
    return *_raceShown - *_modePressed;
}

std::string StartupTimings::Report() const {
    auto seconds = [](const std::optional<double>& s) { return s ? fmt::format("{:.3f} s", *s) : std::string("not reached"); };
    return fmt::format("timings: landing menu drawn {} after the process started; mode button to the first race frame {}",
                       seconds(_landing), seconds(modeToRaceSeconds()));
}
