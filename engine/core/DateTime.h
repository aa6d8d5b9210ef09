#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// A calendar date and time of day, with the seconds since 1970-01-01 00:00 it stands for.
struct DateTime {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 4;  // 0 = Sunday; 1970-01-01 was a Thursday
    int dayOfYear = 1;
    int64_t epochSeconds = 0;

    static DateTime FromEpochSeconds(int64_t seconds, int millis = 0);
    // "yyyy-MM-dd HH:mm:ss"
    std::string ToString() const;
    // Days since 1970-01-01 for this calendar date.
    int64_t DayNumber() const;
};

// Where "now" and the device's region come from. The desktop uses the system's; tests and
// replays install a fixed one.
class DateTimeProvider {
public:
    virtual ~DateTimeProvider() = default;
    virtual DateTime NowUtc() = 0;
    virtual DateTime NowLocal() = 0;
    // The region's English name, for example "Germany" or "United States"; empty when unknown.
    virtual std::string RegionName() = 0;

    static DateTimeProvider& Current();
    // Installs a provider (the previous one is kept until the returned owner goes away).
    static void Install(std::shared_ptr<DateTimeProvider> provider);
};

class SystemDateTimeProvider final : public DateTimeProvider {
public:
    DateTime NowUtc() override;
    DateTime NowLocal() override;
    std::string RegionName() override;
};

// Returns a set instant that moves only when told to.
class FixedDateTimeProvider final : public DateTimeProvider {
public:
    explicit FixedDateTimeProvider(int64_t utcEpochSeconds, int utcOffsetSeconds = 0, std::string region = "Germany")
        : _utc(utcEpochSeconds), _offset(utcOffsetSeconds), _region(std::move(region)) {}
    DateTime NowUtc() override { return DateTime::FromEpochSeconds(_utc); }
    DateTime NowLocal() override { return DateTime::FromEpochSeconds(_utc + _offset); }
    std::string RegionName() override { return _region; }
    void Advance(int64_t seconds) { _utc += seconds; }
    void Set(int64_t utcEpochSeconds) { _utc = utcEpochSeconds; }
    void SetRegion(std::string r) { _region = std::move(r); }

private:
    int64_t _utc;
    int _offset;
    std::string _region;
};

}  // namespace engine
