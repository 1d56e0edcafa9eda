/*
 * Shows a notification by sending a Notify call to the desktop's notification service over the
 * D-Bus session bus. show checks the texts, the connection and the presence of the service in
 * turn, then builds the message and sends it without waiting for an answer. A false result means
 * that nothing was sent, so the caller can show the text in another way; a build without D-Bus
 * gives false every time.
 */
#include "platform/services/DesktopNotifier.h"

#include "platform/core/Log.h"

#include <cstdlib>

#ifdef DOZ_HAVE_DBUS
#include <dbus/dbus.h>
#endif

namespace platform {

#ifdef DOZ_HAVE_DBUS

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";

// The session bus, connected once; null without one. Only an address in the environment is used: libdbus would
// otherwise try to start a bus of its own.
DBusConnection* sessionBus() {
    // The static runs the lambda once, so a failed attempt is remembered as well: later calls get
    // null without trying again.
    static DBusConnection* bus = []() -> DBusConnection* {
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (address == nullptr || *address == '\0') {
            return nullptr;
        }
        DBusError error;
        dbus_error_init(&error);
        DBusConnection* connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
        if (connection == nullptr) {
            Log::debug("notifications: no session bus ({})", error.message ? error.message : "");
            dbus_error_free(&error);
            return nullptr;
        }
        // Connections from dbus_bus_get_private end the process when the bus goes away, unless
        // this is turned off.
        dbus_connection_set_exit_on_disconnect(connection, FALSE);
        return connection;
    }();
    return bus;
}

} // namespace

bool DesktopNotifier::show(const std::string& title, const std::string& body) {
    // libdbus refuses (and may abort on) texts that are not UTF-8: the app's alert shows those.
    if (!dbus_validate_utf8(title.c_str(), nullptr) || !dbus_validate_utf8(body.c_str(), nullptr) ||
        title.find('\0') != std::string::npos || body.find('\0') != std::string::npos) {
        return false;
    }
    DBusConnection* bus = sessionBus();
    if (bus == nullptr || !dbus_connection_get_is_connected(bus)) {
        return false;
    }
    DBusError error;
    dbus_error_init(&error);
    // Asks the bus and waits for its answer. An error counts as no owner, so the error's text is
    // not needed.
    const bool running = dbus_bus_name_has_owner(bus, kService, &error);
    dbus_error_free(&error);
    if (!running) {
        return false;
    }
    DBusMessage* message = dbus_message_new_method_call(kService, "/org/freedesktop/Notifications", kService, "Notify");
    if (message == nullptr) {
        return false;
    }
    const char* app = "dozuzezo";
    const char* icon = "";
    const char* summary = title.c_str();
    const char* text = body.c_str();
    dbus_uint32_t replaces = 0;
    dbus_int32_t timeout = -1;
    DBusMessageIter args;
    DBusMessageIter list;
    dbus_message_iter_init_append(message, &args);
    // The service expects its arguments in exactly this order and with these types. Replaces 0
    // asks for a new notification, and timeout -1 leaves the duration to the service. libdbus
    // takes the address of each value, hence the local variables.
    bool built = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text);
    // No actions and no hints are given, but both arrays must be present, empty, for the signature
    // to match.
    built = built && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &list) &&
            dbus_message_iter_close_container(&args, &list);
    built = built && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &list) &&
            dbus_message_iter_close_container(&args, &list);
    built = built && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
    dbus_message_set_no_reply(message, TRUE);
    // True means that the message was queued, not that it was shown. The queue holds its own
    // reference, so ours can be released right after.
    const bool sent = built && dbus_connection_send(bus, message, nullptr);
    dbus_message_unref(message);
    if (sent) {
        // Nothing here runs a dispatch loop for this connection, so the flush is what writes the
        // queued message out.
        dbus_connection_flush(bus);
    }
    return sent;
}

#else

bool DesktopNotifier::show(const std::string&, const std::string&) {
    return false;
}

#endif

} // namespace platform
