#pragma once

#include <stdexcept>
#include <string>

namespace okey {

// A system library opened while the program runs rather than when it starts: what a run may
// never need (sound, HTTPS downloads, the desktop keyring) then costs neither the start-up nor
// the memory of its library and everything that library pulls in. It stays loaded until the
// program ends (libraries such as GLib cannot be unloaded safely).
class SharedLibrary {
  public:
    // Throws std::runtime_error naming the library when it cannot be opened.
    explicit SharedLibrary(const std::string& soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The function named, looked up in the library and in what it depends on. Throws
    // std::runtime_error naming both when it is not there.
    template <class F>
    F* function(const char* name) const {
        return reinterpret_cast<F*>(address(name));
    }
    // Sets `target` to the function of that name: lib.bind(api.openAudio, "Mix_OpenAudio").
    template <class F>
    void bind(F*& target, const char* name) const {
        target = function<F>(name);
    }

    const std::string& soname() const { return m_soname; }

  private:
    void* address(const char* name) const;

    std::string m_soname;
    void* m_handle = nullptr;
};

}  // namespace okey
