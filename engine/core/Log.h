#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogLevel : int { Info = 0, Warning = 1, Error = 2 };

// The engine's log. Lines go to every registered sink; the console sink writes to stderr and can
// be muted (a LogCapture mutes it while it lives, so tests stay quiet unless they fail).
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view text);
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    template <typename... A>
    static void Infof(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
    template <typename... A>
    static void Warningf(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
    template <typename... A>
    static void Errorf(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }

    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Lines below this level do not reach the console (sinks still see every line).
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleMuted(bool muted);
    // Lines starting with this text do not reach the console (sinks still see them); empty: none
    // skipped. For a failure already reported once that would otherwise repeat on every attempt.
    static void SetConsoleSkip(std::string_view prefix);
    static bool ConsoleMuted();
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Collects every line logged while it exists.
class LogCapture {
public:
    explicit LogCapture(bool muteConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    int Count(LogLevel level) const;
    int Count(LogLevel level, std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }
    bool ContainsSubstring(LogLevel level, std::string_view part) const;
    void Clear() { _lines.clear(); }
    // While off, lines are counted but not kept (keeping them allocates, which a measurement of
    // the game's own allocations must not see).
    void SetRecording(bool recording) { _recording = recording; }
    int Unrecorded() const { return _unrecorded; }

private:
    std::vector<LogLine> _lines;
    bool _recording = true;
    int _unrecorded = 0;
    int _sink = -1;
    bool _wasMuted = false;
    bool _muted = false;
};

}  // namespace engine
