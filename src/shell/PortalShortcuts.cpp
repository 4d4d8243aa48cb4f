// The alarm's keys through org.freedesktop.portal.GlobalShortcuts: register, create a session,
// bind the shortcuts with the wanted keys as preferred triggers, listen for Activated.
#include "shell/PortalShortcuts.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFile>

#include "platform/ApplicationId.h"
#include "shell/KeyCombination.h"

namespace vorn::shell {

namespace {

// D-Bus names of the portal service, its single object path and the interfaces called on it. The
// Request and Session interfaces are addressed on per-call object paths, not on kPath.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
const QString kRegistry = QStringLiteral("org.freedesktop.host.portal.Registry");

// One entry of the a(sa{sv}) lists BindShortcuts takes and answers with.
struct Entry {
    // The shortcut id, "alarm-N", where N is the 1-based position of the combination in
    // combinations_. Bind, OnActivated and Ids all build it by this same rule.
    QString id;
    // Sent with description and preferred_trigger; read back with description and
    // trigger_description.
    QVariantMap options;
};

}  // namespace
}  // namespace vorn::shell

// Q_DECLARE_METATYPE has to stand at global scope, so the anonymous namespace is closed and
// reopened around it. It lets QVariant::fromValue and qdbus_cast carry Entry values.
Q_DECLARE_METATYPE(vorn::shell::Entry)

namespace vorn::shell {
namespace {

// Writes an Entry as the D-Bus structure (sa{sv}); the field order must match that signature.
QDBusArgument& operator<<(QDBusArgument& out, const Entry& entry) {
    out.beginStructure();
    out << entry.id << entry.options;
    out.endStructure();
    return out;
}

// The reverse of the writer above, used when qdbus_cast reads the shortcut list of a Response or a
// ShortcutsChanged signal.
const QDBusArgument& operator>>(const QDBusArgument& in, Entry& entry) {
    in.beginStructure();
    in >> entry.id >> entry.options;
    in.endStructure();
    return in;
}

// Every call and subscription in this file goes through the session bus, so Start's connection
// check covers them all.
QDBusConnection Bus() {
    return QDBusConnection::sessionBus();
}

// A session or request handle, which portals send as an object path or as a string.
QString HandleText(const QVariant& value) {
    // Both tests must hold, so only a value actually stored as QDBusObjectPath is unwrapped. Any
    // other value, such as a string handle, goes through toString, and an absent value gives an
    // empty string, which callers treat as no session.
    if (value.canConvert<QDBusObjectPath>() &&
        value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

// Turns the portal's a(sa{sv}) list into id, description and trigger_description records; an
// option that is missing reads as an empty string.
std::vector<platform::PortalShortcut> ReadShortcuts(const QVariant& value) {
    std::vector<platform::PortalShortcut> shortcuts;
    for (const Entry& e : qdbus_cast<QList<Entry>>(value)) {
        shortcuts.push_back({e.id.toStdString(),
                             e.options.value("description").toString().toStdString(),
                             e.options.value("trigger_description").toString().toStdString()});
    }
    return shortcuts;
}

// An unreadable cgroup file counts as not launched by the desktop, which makes Register send the
// registry call.
bool LaunchedByDesktop() {
    QFile cgroup(QStringLiteral("/proc/self/cgroup"));
    if (!cgroup.open(QIODevice::ReadOnly))
        return false;
    return platform::LaunchedAsApplication(cgroup.readAll().toStdString(), platform::ApplicationId);
}

}  // namespace

PortalShortcuts::PortalShortcuts(const QString& description, QObject* parent)
    : SystemKeys(parent), description_(description) {
    // The Entry types are registered with Qt D-Bus here, before Start can make any call that
    // marshals or reads them.
    qDBusRegisterMetaType<Entry>();
    qDBusRegisterMetaType<QList<Entry>>();
}

PortalShortcuts::~PortalShortcuts() {
    // With no open session CloseSession does nothing; with one, it sends Close so the desktop
    // releases the keys.
    CloseSession();
}

void PortalShortcuts::Start() {
    // Only the first Start from Idle does anything; later calls neither probe again nor emit a
    // second time.
    if (stage_ != Stage::Idle)
        return;
    if (!Bus().isConnected()) {
        // With no session bus there is no portal to ask: unavailable is reported at once, and from
        // then on Add answers Unsupported.
        stage_ = Stage::Unavailable;
        emit unavailable();
        return;
    }
    stage_ = Stage::Probing;
    // The signal subscriptions are made before any session exists; OnActivated and
    // OnShortcutsChanged drop messages whose session handle is not session_.
    Bus().connect(kService, kPath, kShortcuts, QStringLiteral("Activated"), this,
                  SLOT(OnActivated(QDBusMessage)));
    Bus().connect(kService, kPath, kShortcuts, QStringLiteral("ShortcutsChanged"), this,
                  SLOT(OnShortcutsChanged(QDBusMessage)));
    // Reads the GlobalShortcuts version property. An error (no portal, or no such interface) or a
    // version below 1 counts as unavailable.
    QDBusMessage probe = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    probe << kShortcuts << QStringLiteral("version");
    // Each watcher is parented to this object and deletes itself through deleteLater once
    // finished.
    auto* watcher = new QDBusPendingCallWatcher(Bus().asyncCall(probe), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isError() || reply.value().variant().toUInt() < 1) {
            stage_ = Stage::Unavailable;
            emit unavailable();
            return;
        }
        // available is emitted as soon as the probe succeeds, before registering and binding have
        // run.
        emit available();
        Register();
    });
}

void PortalShortcuts::Register() {
    // Started from a terminal or a file manager, the portal cannot tell which desktop entry
    // this is; it must be told before the first portal call. A portal older than the
    // registry (or a process the desktop started) answers with an error: nothing is lost.
    if (LaunchedByDesktop()) {
        // A process the desktop started is already known to the portal, so it goes straight to the
        // session.
        CreateSession();
        return;
    }
    stage_ = Stage::Registering;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kRegistry, QStringLiteral("Register"));
    // Register takes the application id as a string plus an empty options map.
    call << QString::fromUtf8(platform::ApplicationId.data(),
                              static_cast<qsizetype>(platform::ApplicationId.size()))
         << QVariantMap();
    auto* watcher = new QDBusPendingCallWatcher(Bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // The reply is not inspected: error or success, the session is created next.
        CreateSession();
    });
}

void PortalShortcuts::CreateSession() {
    stage_ = Stage::CreatingSession;
    // Each call takes a fresh "vorn_N" token from tokens_ (vorn_1, vorn_2, ...), so successive
    // Request paths differ. The same token serves as session_handle_token here and as handle_token
    // in CallWithRequest.
    const QString token = QStringLiteral("vorn_%1").arg(++tokens_);
    QVariantMap options;
    options.insert(QStringLiteral("session_handle_token"), token);
    CallWithRequest(kShortcuts, QStringLiteral("CreateSession"), {}, options, token);
}

void PortalShortcuts::Bind() {
    if (combinations_.isEmpty()) {
        // With nothing to bind, the stage becomes Ready with the session still open; the next Add
        // closes it and binds the new list in a fresh session.
        stage_ = Stage::Ready;
        return;
    }
    stage_ = Stage::Binding;
    // Cleared as this binding starts: only Add or Clear during it can set rebind_ again.
    rebind_ = false;
    QList<Entry> entries;
    int number = 0;
    // Ids follow the order of combinations_: two combinations become "alarm-1" and "alarm-2".
    for (QKeyCombination combination : combinations_) {
        QVariantMap options;
        options.insert(QStringLiteral("description"), description_);
        const std::string trigger =
            platform::XdgShortcutTrigger(KeyCombinationText(combination).toStdString());
        // When a key has no XDG trigger text, no preferred trigger is sent and the desktop chooses
        // the keys itself.
        if (!trigger.empty())
            options.insert(QStringLiteral("preferred_trigger"), QString::fromStdString(trigger));
        entries.append({QStringLiteral("alarm-%1").arg(++number), options});
    }
    const QString token = QStringLiteral("vorn_%1").arg(++tokens_);
    // No parent window: Qt gives no exported handle of a Wayland surface; the desktop then
    // shows its dialog on its own.
    CallWithRequest(
        kShortcuts, QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(entries), QString()},
        {}, token);
}

void PortalShortcuts::CallWithRequest(const QString& interface, const QString& method,
                                      QVariantList arguments, QVariantMap options,
                                      const QString& token) {
    // options is taken by value, so the handle_token is added to the caller's copy only.
    options.insert(QStringLiteral("handle_token"), token);
    // Listen before calling: the Response may come before the call's own reply.
    requestPath_ = QString::fromStdString(
        platform::PortalRequestPath(Bus().baseService().toStdString(), token.toStdString()));
    Bus().connect(kService, requestPath_, kRequest, QStringLiteral("Response"), this,
                  SLOT(OnResponse(QDBusMessage)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, interface, method);
    // Options go last, after the method's own arguments.
    arguments << options;
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(Bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *w;
                if (reply.isError()) {
                    // A call error ends the whole sequence. Fail reports it as "Method: message",
                    // for example "CreateSession: " followed by the bus error text.
                    Fail(QStringLiteral("%1: %2").arg(method, reply.error().message()));
                    return;
                }
                // A portal older than handle_token names its own Request.
                const QString path = reply.value().path();
                if (path != requestPath_) {
                    Bus().disconnect(kService, requestPath_, kRequest, QStringLiteral("Response"),
                                     this, SLOT(OnResponse(QDBusMessage)));
                    requestPath_ = path;
                    Bus().connect(kService, requestPath_, kRequest, QStringLiteral("Response"),
                                  this, SLOT(OnResponse(QDBusMessage)));
                }
            });
}

void PortalShortcuts::OnResponse(const QDBusMessage& message) {
    // Only the awaited Request's Response is handled. It is unsubscribed and cleared at once, so
    // the next call can subscribe its own path.
    if (message.path() != requestPath_)
        return;
    Bus().disconnect(kService, requestPath_, kRequest, QStringLiteral("Response"), this,
                     SLOT(OnResponse(QDBusMessage)));
    requestPath_.clear();
    const QList<QVariant> args = message.arguments();
    // Response code 0 means success; the results map holds session_handle after CreateSession and
    // shortcuts after BindShortcuts.
    const uint response = args.value(0).toUInt();
    const QVariantMap results = qdbus_cast<QVariantMap>(args.value(1));
    // The stage tells which call this Response answers.
    if (stage_ == Stage::CreatingSession) {
        session_ = HandleText(results.value(QStringLiteral("session_handle")));
        // A session is kept only on success with a handle. A success that carries no handle is
        // reported as 2, the portal's code for other failures, so ReadBindResponse sees a failure;
        // other codes pass through unchanged.
        if (response != 0 || session_.isEmpty()) {
            session_.clear();
            Report(platform::ReadBindResponse(response == 0 ? 2 : response, {}, Ids()));
            // The stage becomes Ready with no session, so the next Add tries CreateSession again.
            stage_ = Stage::Ready;
            return;
        }
        stage_ = Stage::Ready;
        Bind();
        return;
    }
    // A Response arriving in any other stage changes nothing.
    if (stage_ != Stage::Binding)
        return;
    stage_ = Stage::Ready;
    if (rebind_) {
        // Combinations were added meanwhile: bind the whole set in a session of its own.
        CloseSession();
        CreateSession();
        return;
    }
    // The bound shortcuts are compared with the current ids, so an id the portal left out shows up
    // in the outcome.
    Report(platform::ReadBindResponse(response, ReadShortcuts(results.value("shortcuts")), Ids()));
}

void PortalShortcuts::OnActivated(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    // Activated carries the session handle first and the shortcut id second; presses from other
    // sessions are ignored.
    if (session_.isEmpty() || HandleText(args.value(0)) != session_)
        return;
    const QString id = args.value(1).toString();
    // Maps "alarm-N" back to combinations_[N-1]; for example, "alarm-2" gives index 1. An unknown
    // id emits nothing.
    for (qsizetype i = 0; i < combinations_.size(); ++i) {
        if (id == QStringLiteral("alarm-%1").arg(i + 1)) {
            emit pressed(combinations_[i]);
            return;
        }
    }
}

void PortalShortcuts::OnShortcutsChanged(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (session_.isEmpty() || HandleText(args.value(0)) != session_)
        return;
    // A change the user makes in the desktop's settings is reported like a successful binding
    // (code 0) with the new list.
    Report(platform::ReadBindResponse(0, ReadShortcuts(args.value(1)), Ids()));
}

SystemKeys::GrabResult PortalShortcuts::Add(QKeyCombination combination) {
    // Unsupported comes only after the portal was found missing. A duplicate and a new combination
    // both give Pending, because the real outcome arrives later through bindingChanged.
    if (stage_ == Stage::Unavailable)
        return GrabResult::Unsupported;
    if (KeyCombinationText(combination).isEmpty())
        return GrabResult::Invalid;
    if (combinations_.contains(combination))
        return GrabResult::Pending;
    // In Idle, Probing, Registering or CreatingSession the combination simply waits; Bind picks up
    // the whole list once the session exists.
    combinations_.append(combination);
    switch (stage_) {
        case Stage::Ready:
            if (session_.isEmpty()) {
                CreateSession();  // the last session failed: try again with the new set
            } else {
                // The current session is closed and a new one created, so the whole list, old and
                // new, is bound together.
                CloseSession();
                CreateSession();
            }
            break;
        case Stage::Binding:
            // The running binding is let finish; OnResponse then starts a session for the full
            // list.
            rebind_ = true;
            break;
        default:
            break;  // bound once the session is there
    }
    return GrabResult::Pending;
}

void PortalShortcuts::Clear() {
    // If a binding is under way, rebind_ makes its Response create a new session, whose Bind finds
    // the list empty and just goes Ready.
    combinations_.clear();
    CloseSession();
    if (stage_ == Stage::Binding)
        rebind_ = true;
}

void PortalShortcuts::CloseSession() {
    if (session_.isEmpty())
        return;
    // Close is sent without waiting for its reply. session_ is cleared at once, so late
    // activations for it are ignored.
    Bus().asyncCall(
        QDBusMessage::createMethodCall(kService, session_, kSession, QStringLiteral("Close")));
    session_.clear();
}

void PortalShortcuts::Fail(const QString& detail) {
    // Afterwards no session and no Request are awaited and the stage is Ready, so the next Add
    // starts over with CreateSession.
    requestPath_.clear();
    session_.clear();
    stage_ = Stage::Ready;
    emit bindingChanged(platform::PortalBinding::Failed, {}, detail);
}

std::vector<std::string> PortalShortcuts::Ids() const {
    // Uses the same numbering as Bind: three combinations give alarm-1, alarm-2 and alarm-3.
    std::vector<std::string> ids;
    for (qsizetype i = 0; i < combinations_.size(); ++i)
        ids.push_back("alarm-" + std::to_string(i + 1));
    return ids;
}

void PortalShortcuts::Report(const platform::PortalBindOutcome& outcome) {
    QStringList triggers;
    for (const std::string& t : outcome.triggers)
        triggers << QString::fromStdString(t);
    // Bind outcomes carry no failure detail; only Fail supplies one.
    emit bindingChanged(outcome.binding, triggers, {});
}

}  // namespace vorn::shell
