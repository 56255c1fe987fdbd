/*
 * Turns a caught or stored exception into one line of readable type name and message.
 */
#include "core/failure_text.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace okey {

namespace {

std::string typeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with free, not
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace

std::string failureText(const std::exception& e) {
    // typeid on a reference to a polymorphic class yields the thrown object's own type, not
    // std::exception.
    return typeName(typeid(e)) + ": " + e.what();
}

std::string failureText(std::exception_ptr failure) {
    if (!failure) return "no failure";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return failureText(e);
    } catch (...) {
        return "unknown failure";
    }
}

}  // namespace okey
