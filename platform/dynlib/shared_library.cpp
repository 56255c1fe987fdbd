#include "platform/dynlib/shared_library.h"

#include <dlfcn.h>

namespace okey {

SharedLibrary::SharedLibrary(const std::string& soname) : m_soname(soname) {
    // Local: its symbols are reached through this handle only, so nothing else binds to them.
    m_handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        throw std::runtime_error("cannot load " + soname + ": " + (why ? why : "unknown error"));
    }
}

void* SharedLibrary::address(const char* name) const {
    dlerror();
    void* found = dlsym(m_handle, name);
    if (!found) throw std::runtime_error(std::string("no ") + name + " in " + m_soname);
    return found;
}

}  // namespace okey
