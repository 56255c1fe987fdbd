#pragma once

namespace okey {

// SDL and its font and image libraries, up for the life of this object. Headless, SDL uses its
// dummy video and audio drivers, so no display or sound card is needed. Audio that cannot start
// leaves the rest working (audioAvailable() false).
class SdlSession {
  public:
    explicit SdlSession(bool headless);  // throws std::runtime_error
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    bool audioAvailable() const { return m_audio; }

  private:
    bool m_audio = false;
};

}  // namespace okey
