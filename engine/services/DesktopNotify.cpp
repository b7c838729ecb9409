/*
 * Sends one desktop notification over D-Bus and reports whether the notification service took it.
 * NotifyDesktop checks the text, opens a connection, has AppendNotifyArguments fill in the call,
 * waits for the reply and then closes the connection again. Nothing is kept between calls, and a
 * failure comes back as text in the result.
 */
#include "engine/services/DesktopNotify.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <cstdlib>

namespace Velqua::Engine {

namespace {

constexpr const char* APP_NAME = "Velqua Garden";
constexpr int CALL_TIMEOUT_MS = 5000;

// Ties the DBusError to a scope: libdbus needs it initialised before use, and its message freed on
// whichever return path NotifyDesktop takes.
struct ErrorGuard {
    DBusError error;
    ErrorGuard() { dbus_error_init(&error); }
    ~ErrorGuard() { dbus_error_free(&error); }
};

// Appends the Notify arguments: app name, replaces id, icon, summary, body, actions, hints
// (urgency normal) and the server's default expiry.
bool AppendNotifyArguments(DBusMessage* message, const std::string& title, const std::string& text) {
    // libdbus takes the address of the value, so a string has to sit in a pointer variable whose
    // own address is passed.
    const char* appName = APP_NAME;
    dbus_uint32_t replacesId = 0;
    const char* icon = "";
    const char* summary = title.c_str();
    const char* body = text.c_str();
    dbus_int32_t expire = -1;
    DBusMessageIter args;
    dbus_message_iter_init_append(message, &args);
    if (!dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appName) ||
        !dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replacesId) ||
        !dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) ||
        !dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) ||
        !dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &body))
        return false;
    // The empty action list still has to be opened and closed, or the call's signature would lack
    // its "as" part.
    DBusMessageIter actions;
    if (!dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) ||
        !dbus_message_iter_close_container(&args, &actions))
        return false;
    // Containers nest as array, dict entry, variant, and must be closed in the reverse order
    // before the expiry can follow.
    DBusMessageIter hints, entry, variant;
    const char* urgencyKey = "urgency";
    unsigned char urgency = 1;
    if (!dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) ||
        !dbus_message_iter_open_container(&hints, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) ||
        !dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &urgencyKey) ||
        !dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "y", &variant) ||
        !dbus_message_iter_append_basic(&variant, DBUS_TYPE_BYTE, &urgency) ||
        !dbus_message_iter_close_container(&entry, &variant) ||
        !dbus_message_iter_close_container(&hints, &entry) ||
        !dbus_message_iter_close_container(&args, &hints))
        return false;
    return dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expire);
}

}  // namespace

bool HasSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && *address;
}

DesktopNotifyResult NotifyDesktop(const std::string& title, const std::string& text) {
    DesktopNotifyResult result;
    // libdbus requires valid UTF-8 in string arguments, so bad text is turned away before a
    // connection is opened.
    if (!dbus_validate_utf8(title.c_str(), nullptr) || !dbus_validate_utf8(text.c_str(), nullptr)) {
        result.error = "the text is not UTF-8";
        return result;
    }
    ErrorGuard error;
    // A private connection: this call may run on any thread and must not share the
    // process-wide shared one with anyone else.
    DBusConnection* connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error.error);
    if (!connection) {
        result.error = std::string("no session bus: ") + (error.error.message ? error.error.message : "");
        return result;
    }
    // By default libdbus ends the process when a bus connection drops, which would take the game
    // down with it.
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    DBusMessage* message =
        dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                     "org.freedesktop.Notifications", "Notify");
    if (message && AppendNotifyArguments(message, title, text)) {
        DBusMessage* reply =
            dbus_connection_send_with_reply_and_block(connection, message, CALL_TIMEOUT_MS, &error.error);
        if (reply) {
            result.ok = true;
            dbus_message_unref(reply);
        } else {
            result.error = std::string("the notification service did not take it: ") +
                           (error.error.message ? error.error.message : "");
        }
    } else {
        // Reached when the message could not be created or an argument could not be appended; both
        // mean libdbus ran out of memory.
        result.error = "out of memory";
    }
    if (message) dbus_message_unref(message);
    // A private connection must be closed explicitly before its last reference is dropped; a
    // shared one must not be.
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return result;
}

}  // namespace Velqua::Engine
