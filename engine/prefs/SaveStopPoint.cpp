/*
 * Lets an environment variable kill the process at a chosen moment of a chosen save. The variable
 * is parsed once, on first use; SaveStarting then counts saves and Reached compares the moment and
 * the count with the choice.
 */
#include "engine/prefs/SaveStopPoint.h"

#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>

namespace engine {

namespace {

struct Choice {
    bool armed = false;
    SaveStopPoint::Moment moment = SaveStopPoint::Moment::Begun;
    int save = 0;
};

const Choice& Chosen() {
    static const Choice choice = [] {
        Choice c;
        const char* text = std::getenv("TR_PREFS_KILL_AT");
        if (text && *text) c.armed = SaveStopPoint::Parse(text, c.moment, c.save);
        return c;
    }();
    return choice;
}

// Stays 0 unless a stop is armed, and is a plain int with no locking.
int savesStarted = 0;

}  // namespace

bool SaveStopPoint::Parse(std::string_view text, Moment& moment, int& save) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view name = text.substr(0, colon);
    const std::string_view number = text.substr(colon + 1);
    if (name == "begun") {
        moment = Moment::Begun;
    } else if (name == "written") {
        moment = Moment::Written;
    } else if (name == "committed") {
        moment = Moment::Committed;
    } else {
        return false;
    }
    int n = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
    // "written:2" is accepted; "written:2x" fails because digits must reach the end, and
    // "written:0" because counting starts at 1.
    if (error != std::errc() || end != number.data() + number.size() || n < 1) return false;
    save = n;
    return true;
}

void SaveStopPoint::SaveStarting() {
    if (Chosen().armed) ++savesStarted;
}

void SaveStopPoint::Reached(Moment moment) {
    const Choice& c = Chosen();
    // With "written:2" the first save has count 1 and passes; the second matches.
    if (!c.armed || c.moment != moment || c.save != savesStarted) return;
    ::kill(::getpid(), SIGKILL);
    ::pause();
}

}  // namespace engine
