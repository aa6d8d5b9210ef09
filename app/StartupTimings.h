#pragma once

#include <optional>
#include <string>

// How long the player waits: from the process start to the first landing menu on screen, and
// from the press of a mode button to the first frame of the race on screen. Fed around every
// frame the window shows; the moments are taken after the frame was presented.
class StartupTimings {
public:
    // Seconds since the operating system started this process.
    static double SinceProcessStart();

    void BeforeFrame();
    // After the frame; only a presented frame counts as showing a screen.
    void AfterFrame(bool presented = true);

    std::optional<double> landingSeconds() const { return _landing; }
    std::optional<double> modeToRaceSeconds() const;
    // One line for the terminal; "not reached" for a moment that did not come.
    std::string Report() const;

private:
    double _frameStart = 0.0;
    double _lastFrameEnd = 0.0;
    std::optional<double> _landing;
    std::optional<double> _modePressed;
    std::optional<double> _raceShown;
};
