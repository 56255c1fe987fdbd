#include "platform/settings/secret_service_credential_store.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/dynlib/shared_library.h"
#include "platform/settings/storage_error.h"

namespace okey {
namespace {

// The libsecret and GLib calls made here. libsecret, with GIO and the rest it brings, is loaded
// only where the keyring is asked for (the default settings folder), not by every start.
struct Secret {
    decltype(&secret_password_lookup_sync) lookup = nullptr;
    decltype(&secret_password_store_sync) store = nullptr;
    decltype(&secret_password_clear_sync) clear = nullptr;
    decltype(&secret_password_free) passwordFree = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    decltype(&g_clear_error) clearError = nullptr;
    decltype(&g_cancellable_new) cancellableNew = nullptr;
    decltype(&g_cancellable_cancel) cancellableCancel = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    decltype(&g_bus_get_sync) busGet = nullptr;
    decltype(&g_dbus_connection_call_sync) call = nullptr;
    decltype(&g_variant_new) variantNew = nullptr;
    decltype(&g_variant_get) variantGet = nullptr;
    decltype(&g_variant_unref) variantUnref = nullptr;
};

// Throws std::runtime_error when libsecret cannot be had.
const Secret& secretLibrary() {
    static const Secret loaded = [] {
        static const SharedLibrary library("libsecret-1.so.0");
        Secret s;
        library.bind(s.lookup, "secret_password_lookup_sync");
        library.bind(s.store, "secret_password_store_sync");
        library.bind(s.clear, "secret_password_clear_sync");
        library.bind(s.passwordFree, "secret_password_free");
        library.bind(s.errorFree, "g_error_free");
        library.bind(s.clearError, "g_clear_error");
        library.bind(s.cancellableNew, "g_cancellable_new");
        library.bind(s.cancellableCancel, "g_cancellable_cancel");
        library.bind(s.objectUnref, "g_object_unref");
        library.bind(s.busGet, "g_bus_get_sync");
        library.bind(s.call, "g_dbus_connection_call_sync");
        library.bind(s.variantNew, "g_variant_new");
        library.bind(s.variantGet, "g_variant_get");
        library.bind(s.variantUnref, "g_variant_unref");
        return s;
    }();
    return loaded;
}

// A type string as GLib takes it (what G_VARIANT_TYPE makes without its check).
const GVariantType* variantType(const char* text) {
    return reinterpret_cast<const GVariantType*>(text);
}

const SecretSchema* credentialSchema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.okey.Credential";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "key";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &schema;
}

// Cancels a GLib call that has not finished in time. libsecret's calls block on D-Bus with long
// default time-outs and may wait for an unlock prompt.
class CancelAfter {
  public:
    CancelAfter(std::chrono::milliseconds timeout)
        : m_cancellable(secretLibrary().cancellableNew()), m_watch([this, timeout] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, timeout, [this] { return m_finished; })) {
                  secretLibrary().cancellableCancel(m_cancellable);
              }
          }) {}
    ~CancelAfter() {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_watch.join();
        secretLibrary().objectUnref(m_cancellable);
    }
    CancelAfter(const CancelAfter&) = delete;
    CancelAfter& operator=(const CancelAfter&) = delete;
    GCancellable* get() const { return m_cancellable; }

  private:
    GCancellable* m_cancellable;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_watch;
};

// The message of a failed call, freed; it names the key, never the secret.
[[noreturn]] void fail(const char* what, std::string_view key, GError* error) {
    std::string message = std::string("Secret Service ") + what + " of \"" + std::string(key) +
                          "\" failed: " + (error != nullptr ? error->message : "unknown error");
    if (error != nullptr) secretLibrary().errorFree(error);
    throw StorageError(message);
}

bool sessionBusConfigured() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
        return true;
    }
    // Without the variable GLib looks for the per-user bus socket; it never tries to start a
    // bus then, as long as that socket exists.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime != nullptr && *runtime == '/' &&
           std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", ec);
}

// Whether the service owns its bus name and answers a ping. Runs on a thread of its own: even
// connecting may block for good on a bus that accepts the connection and never speaks.
bool secretServiceAnswers(int timeoutMs) {
    const Secret* lib = nullptr;
    try {
        lib = &secretLibrary();
    } catch (const std::exception&) {
        return false;  // without libsecret there is no keyring to use
    }
    GError* error = nullptr;
    GDBusConnection* bus = lib->busGet(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        lib->clearError(&error);
        return false;
    }
    bool answers = false;
    GVariant* owner =
        lib->call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "NameHasOwner", lib->variantNew("(s)", "org.freedesktop.secrets"),
                  variantType("(b)"), G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, &error);
    if (owner != nullptr) {
        gboolean hasOwner = FALSE;
        lib->variantGet(owner, "(b)", &hasOwner);
        lib->variantUnref(owner);
        if (hasOwner) {
            GVariant* pong = lib->call(bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
                                       "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr,
                                       G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &error);
            answers = pong != nullptr;
            if (pong != nullptr) lib->variantUnref(pong);
        }
    }
    lib->clearError(&error);
    lib->objectUnref(bus);
    return answers;
}

struct Probe {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool answers = false;
};

}  // namespace

std::unique_ptr<SecretServiceCredentialStore> SecretServiceCredentialStore::connect(
    std::chrono::milliseconds timeout, std::chrono::milliseconds callTimeout) {
    if (!sessionBusConfigured()) return nullptr;
    auto probe = std::make_shared<Probe>();
    const int timeoutMs = static_cast<int>(timeout.count());
    // Detached on purpose: a thread stuck on a dead bus must not hold up the start, and it owns a
    // share of the result so it may finish whenever it likes.
    std::thread([probe, timeoutMs] {
        const bool answers = secretServiceAnswers(timeoutMs);
        std::lock_guard lock(probe->mutex);
        probe->answers = answers;
        probe->finished = true;
        probe->done.notify_one();
    }).detach();
    std::unique_lock lock(probe->mutex);
    if (!probe->done.wait_for(lock, timeout, [&] { return probe->finished; }) || !probe->answers) {
        return nullptr;
    }
    return std::unique_ptr<SecretServiceCredentialStore>(
        new SecretServiceCredentialStore(callTimeout));
}

std::optional<std::string> SecretServiceCredentialStore::get(std::string_view key) const {
    const std::string keyText(key);
    CancelAfter deadline(m_callTimeout);
    GError* error = nullptr;
    gchar* secret = secretLibrary().lookup(credentialSchema(), deadline.get(), &error, "key",
                                           keyText.c_str(), nullptr);
    if (error != nullptr) fail("lookup", key, error);
    if (secret == nullptr) return std::nullopt;
    std::string value(secret);
    secretLibrary().passwordFree(secret);  // wipes the copy libsecret made
    return value;
}

void SecretServiceCredentialStore::set(std::string_view key, std::string_view secret) {
    const std::string keyText(key);
    const std::string secretText(secret);
    const std::string label = "Okey: " + keyText;
    CancelAfter deadline(m_callTimeout);
    GError* error = nullptr;
    const gboolean stored = secretLibrary().store(credentialSchema(), SECRET_COLLECTION_DEFAULT,
                                                  label.c_str(), secretText.c_str(), deadline.get(),
                                                  &error, "key", keyText.c_str(), nullptr);
    if (!stored || error != nullptr) fail("store", key, error);
}

void SecretServiceCredentialStore::remove(std::string_view key) {
    const std::string keyText(key);
    CancelAfter deadline(m_callTimeout);
    GError* error = nullptr;
    secretLibrary().clear(credentialSchema(), deadline.get(), &error, "key", keyText.c_str(),
                          nullptr);
    if (error != nullptr) fail("removal", key, error);
}

}  // namespace okey
