// System-wide key combinations on Wayland: the desktop's org.freedesktop.portal.GlobalShortcuts
// over D-Bus. The desktop decides (often in a dialog of its own) which keys the shortcuts
// get; what it reports is passed on, and a press reaches pressed() like an X11 grab's.
#pragma once

#include <QDBusMessage>
#include <QKeyCombination>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/ShortcutsPortal.h"
#include "shell/SystemKeys.h"

class QDBusPendingCallWatcher;

namespace vorn::shell {

class PortalShortcuts : public SystemKeys {
    Q_OBJECT
  public:
    // description is what the desktop shows beside each shortcut.
    explicit PortalShortcuts(const QString& description, QObject* parent = nullptr);
    ~PortalShortcuts() override;  // closes the session: the desktop lets the keys go

    // Asks the session bus whether a desktop portal with global shortcuts answers; then
    // available() or unavailable(). Combinations added before are bound once it has.
    void Start();

    GrabResult Add(QKeyCombination combination) override;
    void Clear() override;

  signals:
    // The portal answered and has a GlobalShortcuts interface.
    void available();
    // No portal, or one without global shortcuts: another way is needed.
    void unavailable();
    // What the desktop made of the shortcuts: after each binding and whenever the user
    // changes their keys in the desktop's settings. triggers are the desktop's own words for
    // the keys; detail says why a binding failed.
    void bindingChanged(vorn::platform::PortalBinding binding, const QStringList& triggers,
                        const QString& detail);

  private slots:
    void OnActivated(const QDBusMessage& message);
    void OnShortcutsChanged(const QDBusMessage& message);
    void OnResponse(const QDBusMessage& message);

  private:
    enum class Stage { Idle, Probing, Registering, CreatingSession, Ready, Binding, Unavailable };

    void Register();
    void CreateSession();
    void Bind();
    void CloseSession();
    // Calls a portal method that answers through a Request; its Response goes to OnResponse.
    void CallWithRequest(const QString& interface, const QString& method, QVariantList arguments,
                         QVariantMap options, const QString& token);
    void Fail(const QString& detail);
    std::vector<std::string> Ids() const;
    void Report(const platform::PortalBindOutcome& outcome);

    QString description_;
    QList<QKeyCombination> combinations_;
    Stage stage_ = Stage::Idle;
    bool rebind_ = false;  // combinations changed while a binding was under way
    QString session_;
    QString requestPath_;  // the Request whose Response is awaited
    unsigned tokens_ = 0;
};

}  // namespace vorn::shell
