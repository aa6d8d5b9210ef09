#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/race/GameMode.h"
#include "game/replay/ReplayWatch.h"

// Content and profile data as a new process reads them: after a run or a playback, before the
// next one.
void ForgetPlayback();

// On a game scene just loaded: the menus pressed through to the garage with the race's car
// chosen, one `frame` after each step; "garage" joins `screens`. False, with the reason, when the
// garage is not reached.
bool OpenGarage(game::GameMode mode, int32_t world, int32_t car, int32_t bet, const std::function<void()>& frame,
                std::vector<std::string>* screens, std::string& problem);

// "replay" or "last-hit".
std::optional<game::ReplayWatch::View> ParseWatchView(std::string_view name);
const char* WatchViewName(game::ReplayWatch::View view);
// The results page's method for the view's button.
const char* WatchViewMethod(game::ReplayWatch::View view);
