// The program's start against the loopback peer, as a user meets it: the splash, the logon
// window, the demo login typed in, and the main window once the logon is complete.
#include "backendcatalog.h"
#include "backendpeer.h"
#include "probepeer.h"
#include "tndata.h"
#include "tnkeys.h"
#include "tnmessage.h"
#include "tnqmltype.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

namespace {

QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_log.append(text);
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

bool logContains(const QString &part)
{
    return std::any_of(g_log.begin(), g_log.end(),
                       [&part](const QString &line) { return line.contains(part); });
}

} // namespace

class tst_EndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void demoLoginOpensTheMainWindow_data();
    void demoLoginOpensTheMainWindow();
};

void tst_EndToEnd::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_endtoend"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    TnQmlType::registerQmlTypes();
    g_previousHandler = qInstallMessageHandler(recordMessage);
    TnKeys keys = TnKeys::defaults();
    keys.logonKeyHead = QStringLiteral("e2e-head-12c");
    keys.logonKeyTail = QStringLiteral("e2e-tail-14chr");
    TnKeys::set(keys);
}

void tst_EndToEnd::demoLoginOpensTheMainWindow_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("opens");
    QTest::newRow("wrong password") << "not-the-password" << false;
    QTest::newRow("demo login") << "tarnex-demo" << true;
}

void tst_EndToEnd::demoLoginOpensTheMainWindow()
{
    QFETCH(QString, password);
    QFETCH(bool, opens);
    g_log.clear();

    ProbePeer probe;
    QVERIFY(probe.listen());
    BackendPeer peer;
    QVERIFY(peer.listen());
    installCatalog(peer);
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(),
                        QCoreApplication::applicationName());
        store.clear();
        store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
        store.setValue(QStringLiteral("LinkPort"), peer.port());
        store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
        store.setValue(QStringLiteral("auto_run"), false);
        store.sync();
    }

    // As the program's start builds them; the documents go before the hub.
    auto engineOwner = std::make_unique<QQmlApplicationEngine>();
    QQmlApplicationEngine &engine = *engineOwner;
    TnData hub(qApp, &engine, false);
    const auto documentsFirst = qScopeGuard([&engineOwner] { engineOwner.reset(); });
    // The account models until the hub's constructor makes them.
    if (!hub.exchConnModel)
        hub.initAccounts();
    engine.rootContext()->setContextProperty(QStringLiteral("tndata"), &hub);
    // The lists of the parts of the hub that load their own data are taken as loaded.
    connect(&hub, &TnData::sig_BackendMessage, &hub, [&hub](const TnMessage &m) {
        if (m.type() != TnMessage::ocaLogonRep || !hub.isAuth)
            return;
        LogonProcState &st = hub.logonProcState;
        st.sourcesReady = st.exchConnReady = st.accountsReady = true;
        st.selfParamSeqReady = st.groupParamsReady = true;
        st.globalPropLoaded = st.globalHotkeyLoaded = st.alertPropLoaded = true;
        st.domPropLoaded = st.customColorPropLoaded = st.chartHotkeyLoaded = true;
        st.tradingDomHotkeyLoaded = st.globalLimitTemplateLoaded = true;
        st.globalLimitLoaded = st.propSaverLoaded = st.userDrawsLoaded = true;
        st.userLinesLoaded = true;
        hub.startAfterLogon();
    });
    engine.load(QUrl(QStringLiteral("qrc:/qml/SplashScreen.qml")));
    QVERIFY(hub.rootWin(QStringLiteral("SplashWin")));

    // The splash gives way to the logon window.
    QTRY_VERIFY_WITH_TIMEOUT(hub.rootWin(QStringLiteral("TnLogon")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!hub.rootWin(QStringLiteral("SplashWin")), 5000);
    QQuickWindow *logon = hub.rootWin(QStringLiteral("TnLogon"));
    QObject *busy = logon->findChild<QObject *>(QStringLiteral("busyInd"));
    QVERIFY(busy);
    QTRY_VERIFY(!busy->property("visible").toBool());

    // Typed in by the user, "LOG IN" clicked.
    QObject *login = logon->findChild<QObject *>(QStringLiteral("textLogin"));
    QObject *pwd = logon->findChild<QObject *>(QStringLiteral("textPwd"));
    QVERIFY(login && pwd);
    login->setProperty("text", QStringLiteral("demo"));
    pwd->setProperty("text", password);
    QVERIFY(QTest::qWaitForWindowExposed(logon));
    auto *button = logon->findChild<QQuickItem *>(QStringLiteral("bLogIn"));
    QVERIFY(button);
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(logon, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(peer.logons.size(), 1, 10000);

    if (!opens) {
        QTRY_VERIFY(!logon->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog")).isEmpty());
        QQuickWindow *info = logon->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog")).last();
        QCOMPARE(info->property("msgText").toString(),
                 QStringLiteral("Invalid username and(or) password"));
        QVERIFY(hub.rootWin(QStringLiteral("TnLogon")));
        QVERIFY(!hub.rootWin(QStringLiteral("MainWin")));
        QCOMPARE(pwd->property("text").toString(), QString());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(hub.rootWin(QStringLiteral("MainWin")), 20000);
    QTRY_VERIFY(!hub.rootWin(QStringLiteral("TnLogon")));
    QVERIFY(logContains(QStringLiteral("Logon complete: opening the main window")));
    QCOMPARE(hub.symbolList.items.size(), peercatalog::instrumentCount());
    QVERIFY(hub.logonProcState.wasCompleted);
    QCOMPARE(peer.countOfType(TnMessage::ocaLogon), 1);
}

QTEST_MAIN(tst_EndToEnd)
#include "tst_endtoend.moc"
