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

// The scene the game opens on again after a watched replay: a loading screen that loads the game
// scene behind its bar and lets it in when done.
inline constexpr const char* REOPENING_SCENE = "Loading";
// Frames a headless reopening gives the loading screen: far beyond its wait of a second.
inline constexpr int REOPENING_FRAMES = 3000;

// The game scene is in: its race, menus and core managers have woken.
bool GameSceneIn();

// Where the loading screen stands after a frame: still loading, the game scene in (its race, menus
// and core managers found), or failed, with the reason (the load's own errors, or a loading scene
// that opened no game scene).
enum class ReopeningState : int32_t { Loading, GameIn, Failed };
ReopeningState Reopening(std::string& problem);

// On the loading scene just loaded: `frame` until it has let the game scene in, "loading" joining
// `screens`. False, with the reason, when the load fails or is not done within `maxFrames`.
bool WaitForGameScene(const std::function<void()>& frame, int maxFrames, std::vector<std::string>* screens,
                      std::string& problem);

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
