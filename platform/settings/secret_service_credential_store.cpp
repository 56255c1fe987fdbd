#include "platform/settings/secret_service_credential_store.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/settings/storage_error.h"

namespace okey {
namespace {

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
        : m_cancellable(g_cancellable_new()), m_watch([this, timeout] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, timeout, [this] { return m_finished; })) {
                  g_cancellable_cancel(m_cancellable);
              }
          }) {}
    ~CancelAfter() {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_watch.join();
        g_object_unref(m_cancellable);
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
    if (error != nullptr) g_error_free(error);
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
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        g_clear_error(&error);
        return false;
    }
    bool answers = false;
    GVariant* owner = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, &error);
    if (owner != nullptr) {
        gboolean hasOwner = FALSE;
        g_variant_get(owner, "(b)", &hasOwner);
        g_variant_unref(owner);
        if (hasOwner) {
            GVariant* pong = g_dbus_connection_call_sync(
                bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
                "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr,
                G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &error);
            answers = pong != nullptr;
            if (pong != nullptr) g_variant_unref(pong);
        }
    }
    g_clear_error(&error);
    g_object_unref(bus);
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
    gchar* secret = secret_password_lookup_sync(credentialSchema(), deadline.get(), &error, "key",
                                                keyText.c_str(), nullptr);
    if (error != nullptr) fail("lookup", key, error);
    if (secret == nullptr) return std::nullopt;
    std::string value(secret);
    secret_password_free(secret);  // wipes the copy libsecret made
    return value;
}

void SecretServiceCredentialStore::set(std::string_view key, std::string_view secret) {
    const std::string keyText(key);
    const std::string secretText(secret);
    const std::string label = "Okey: " + keyText;
    CancelAfter deadline(m_callTimeout);
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(
        credentialSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secretText.c_str(),
        deadline.get(), &error, "key", keyText.c_str(), nullptr);
    if (!stored || error != nullptr) fail("store", key, error);
}

void SecretServiceCredentialStore::remove(std::string_view key) {
    const std::string keyText(key);
    CancelAfter deadline(m_callTimeout);
    GError* error = nullptr;
    secret_password_clear_sync(credentialSchema(), deadline.get(), &error, "key", keyText.c_str(),
                               nullptr);
    if (error != nullptr) fail("removal", key, error);
}

}  // namespace okey
