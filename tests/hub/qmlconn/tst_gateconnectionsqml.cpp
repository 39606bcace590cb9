// Qt Quick Test runner of the hub's trading-connection calls from QML: the set-up puts the
// real hub, logged on to the loopback backend peer, into the engine as `tndata`, and a view
// of the peer's connection list as `peerGates`.
#include "backendaccounts.h"
#include "backendgates.h"
#include "testtrading.h"
#include "qmlerrorguard.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest/quicktest.h>

// What the backend peer holds, for the documents.
class PeerGatesView : public QObject
{
    Q_OBJECT
public:
    explicit PeerGatesView(BackendPeer *peer) : m_peer(peer) {}
    // The set-up text (field 500) the peer received last; empty before any.
    Q_INVOKABLE QString lastSetupText() const
    {
        BackendGates *gates = backendGates(*m_peer);
        return gates && !gates->setupTexts.isEmpty() ? gates->setupTexts.last() : QString();
    }

private:
    BackendPeer *m_peer;
};

class Setup : public QObject, public TestTrading
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        m_ready = initApp("tst_gateconnectionsqml");
        resetStore();
        clearAppData();
        m_ready = m_ready && startBackend();
        if (!m_ready)
            return;
        installAccounts(*peer);
        m_ready = startHub(true) && logOn();
        if (m_ready)
            m_view = std::make_unique<PeerGatesView>(peer.get());
    }

    void qmlEngineAvailable(QQmlEngine *qmlEngine)
    {
        QmlErrorGuard::watch(qmlEngine);
        if (!m_ready)
            qFatal("The hub did not log on to the loopback peer");
        qmlEngine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
        qmlEngine->rootContext()->setContextProperty(QStringLiteral("peerGates"), m_view.get());
    }

    void cleanupTestCase()
    {
        m_view.reset();
        stopAll();
    }

private:
    bool m_ready = false;
    std::unique_ptr<PeerGatesView> m_view;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_gateconnectionsqml, Setup)
#include "tst_gateconnectionsqml.moc"
