/*
 * Sends each log line to stderr if it passes the mute flag, the level and the skip prefix, then
 * hands it to the registered sinks, which those three filters do not affect. All of this works on
 * one process-wide state. A capture is a sink that registers itself for its own lifetime and may
 * mute the console meanwhile, so it still collects lines that stderr does not show.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace engine {

namespace {

struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleMuted = false;
    std::string consoleSkipPrefix;
};

// Built on the first call, so logging already works from the static initialisers of other source
// files.
LogState& LoggerState() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = LoggerState();
    // The empty test is needed because an empty prefix would match every line. A text shorter than
    // the prefix is simply cut to its own length and compares unequal.
    const bool skipped = !s.consoleSkipPrefix.empty() && text.substr(0, s.consoleSkipPrefix.size()) == s.consoleSkipPrefix;
    if (!s.consoleMuted && level >= s.consoleLevel && !skipped) {
        // The length is passed along because a string_view need not end in a null character.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    // A sink must not add or remove sinks from within its call, since that would change the vector
    // being walked.
    for (auto& [id, sink] : s.sinks) sink(level, text);
}

int Log::AddSink(Sink sink) {
    LogState& s = LoggerState();
    // Ids start at 1 and are not handed out again after removal, so removing with an old id finds
    // nothing and leaves later sinks alone.
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = LoggerState().sinks;
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->first == id) {
            sinks.erase(it);
            return;
        }
    }
}

void Log::SetConsoleLevel(LogLevel level) { LoggerState().consoleLevel = level; }
void Log::SetConsoleMuted(bool muted) { LoggerState().consoleMuted = muted; }
void Log::SetConsoleSkip(std::string_view prefix) { LoggerState().consoleSkipPrefix = prefix; }
bool Log::ConsoleMuted() { return LoggerState().consoleMuted; }

LogCapture::LogCapture(bool muteConsole) : _muted(muteConsole) {
    // The sink holds this object's address, so the object must stay where it is until the
    // destructor removes the sink.
    _sink = Log::AddSink([this](LogLevel level, std::string_view text) {
        if (!_recording) {
            ++_unrecorded;
            return;
        }
        _lines.push_back({level, std::string(text)});
    });
    if (_muted) {
        // Keeping the previous state lets captures nest: an inner one saves true and puts back
        // true, and the outer one then restores what it found.
        _wasMuted = Log::ConsoleMuted();
        Log::SetConsoleMuted(true);
    }
}

LogCapture::~LogCapture() {
    Log::RemoveSink(_sink);
    if (_muted) Log::SetConsoleMuted(_wasMuted);
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& l : _lines) n += l.level == level;
    return n;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    int n = 0;
    for (const auto& l : _lines) n += l.level == level && l.text == text;
    return n;
}

bool LogCapture::ContainsSubstring(LogLevel level, std::string_view part) const {
    for (const auto& l : _lines)
        if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace engine
