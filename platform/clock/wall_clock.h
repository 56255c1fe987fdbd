#pragma once

namespace okey {

// A moment of the local calendar, as shown to the player ("HH:mm" stamps, "dd.MM.yyyy" dates).
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;  // 0..59
    int millisecond = 0;
    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// The time of day in the player's own time zone. Game timing never reads it (that is Clock);
// only stamps, dates and the once-a-minute schedule of refreshes do.
class WallClock {
  public:
    virtual ~WallClock() = default;
    virtual LocalDateTime now() const = 0;
    // The local time of the moment whose calendar time at UTC is `utc`.
    virtual LocalDateTime localFromUtc(const LocalDateTime& utc) const = 0;
    int secondOfMinute() const { return now().second; }
};

// The calendar time `ms` milliseconds later (earlier when negative), carrying into the date.
LocalDateTime addMilliseconds(const LocalDateTime& t, long long ms);

class SystemWallClock : public WallClock {
  public:
    LocalDateTime now() const override;
    LocalDateTime localFromUtc(const LocalDateTime& utc) const override;
};

// A wall clock for tests: stands still until set or advanced.
class FakeWallClock : public WallClock {
  public:
    FakeWallClock() = default;
    explicit FakeWallClock(const LocalDateTime& start) { set(start); }
    LocalDateTime now() const override { return m_now; }
    // Local time is UTC plus the offset set here (0 until set).
    LocalDateTime localFromUtc(const LocalDateTime& utc) const override {
        return addMilliseconds(utc, m_utcOffsetMinutes * 60'000LL);
    }
    void setUtcOffsetMinutes(int minutes) { m_utcOffsetMinutes = minutes; }
    // Throws std::invalid_argument for a date or time that does not exist on the calendar.
    void set(const LocalDateTime& t);
    // Moves on by whole milliseconds (may be negative), carrying into the date.
    void advanceMilliseconds(long long ms);
    void advanceSeconds(double seconds);

  private:
    LocalDateTime m_now;
    int m_utcOffsetMinutes = 0;
};

}  // namespace okey
