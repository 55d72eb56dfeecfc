// A stand-in for NetworkManager on a private bus: exports the daemon's
// "Connectivity" and "State" properties at its usual name and path, and lets
// tests change them through org.freedesktop.DBus.Properties.Set.
//   plix_fake_networkmanager <connectivity> <state>
// Serves on the session bus, which the tests also make the system bus.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>

class FakeNetworkManagerService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
  Q_PROPERTY(uint Connectivity READ connectivity WRITE setConnectivity)
  Q_PROPERTY(uint State READ state WRITE setState)
 public:
  FakeNetworkManagerService(uint connectivity, uint state)
      : m_connectivity(connectivity), m_state(state) {}
  uint connectivity() const { return m_connectivity; }
  void setConnectivity(uint value) { m_connectivity = value; }
  uint state() const { return m_state; }
  void setState(uint value) { m_state = value; }

 private:
  uint m_connectivity;
  uint m_state;
};

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) return 2;
  FakeNetworkManagerService service(args[1].toUInt(), args[2].toUInt());
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject("/org/freedesktop/NetworkManager", &service,
                          QDBusConnection::ExportAllProperties) ||
      !bus.registerService("org.freedesktop.NetworkManager"))
    return 1;
  return app.exec();
}

#include "fakenetworkmanager_service.moc"
