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
    int secondOfMinute() const { return now().second; }
};

class SystemWallClock : public WallClock {
  public:
    LocalDateTime now() const override;
};

// A wall clock for tests: stands still until set or advanced.
class FakeWallClock : public WallClock {
  public:
    FakeWallClock() = default;
    explicit FakeWallClock(const LocalDateTime& start) { set(start); }
    LocalDateTime now() const override { return m_now; }
    // Throws std::invalid_argument for a date or time that does not exist on the calendar.
    void set(const LocalDateTime& t);
    // Moves on by whole milliseconds (may be negative), carrying into the date.
    void advanceMilliseconds(long long ms);
    void advanceSeconds(double seconds);

  private:
    LocalDateTime m_now;
};

}  // namespace okey
