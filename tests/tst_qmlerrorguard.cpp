// The guard against QML runtime errors: which engine messages it takes for one, that such a
// message fails the test function it came in unless that function allowed it, and that an
// allowance ends with its function. The failing runs are a child run of this program.
#include "qmlerrorguard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopedPointer>
#include <QTest>

namespace {

// A document whose binding `what` names a fault of its kind.
QByteArray document(const QByteArray &what)
{
    return "import QtQuick\n"
           "Item {\n"
           "    property var none: null\n"
           "    property int a: b\n"
           "    property int b: loop ? a + 1 : 0\n"
           "    property bool loop: false\n"
           "    property string text: " + what + "\n"
           "}\n";
}

// Creates the document and returns what the engine printed while it was made.
QStringList messagesOf(const QByteArray &what, bool loop = false)
{
    static QStringList seen;
    seen.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { seen << message; });
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(document(what), QUrl(QStringLiteral("qrc:/guard/Doc.qml")));
        QScopedPointer<QObject> item(component.create());
        if (item && loop)
            item->setProperty("loop", true);
    }
    qInstallMessageHandler(previous);
    return seen;
}

// Makes the engine print a TypeError within the running test function.
void provoke()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(document("none.text"), QUrl(QStringLiteral("qrc:/guard/Doc.qml")));
    QScopedPointer<QObject> item(component.create());
}

} // namespace

// Run by the test below as a child program: one function that fails on an error it did not
// allow, one whose allowance covers it, and one after it that the allowance no longer covers.
class ChildRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QmlErrorGuard::install(); }
    void notAllowed() { provoke(); }
    void allowed()
    {
        QmlErrorGuard::allow(QRegularExpression(QStringLiteral("TypeError: Cannot read property")));
        provoke();
    }
    void allowanceEnded() { provoke(); }
    void plainWarning() { qWarning("TypeError: a C++ text, no document's"); }
};

class tst_QmlErrorGuard : public QObject
{
    Q_OBJECT

private slots:
    void engineMessages_data();
    void engineMessages();
    void otherMessages_data();
    void otherMessages();
    void failsTheFunction();
};

void tst_QmlErrorGuard::engineMessages_data()
{
    QTest::addColumn<QByteArray>("what");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<QString>("kind");

    QTest::newRow("property of null") << QByteArray("none.text") << false << "TypeError";
    QTest::newRow("not a function") << QByteArray("Qt.noSuchFunction()") << false << "TypeError";
    QTest::newRow("undefined name") << QByteArray("noSuchName") << false << "ReferenceError";
    QTest::newRow("invalid colour") << QByteArray("Qt.color(\"invalid\").r") << false << "Error";
    QTest::newRow("binding loop") << QByteArray("\"\"") << true << "Binding loop detected";
    QTest::newRow("undefined to a string") << QByteArray("undefined") << false
                                           << "Unable to assign [undefined] to QString";
}

void tst_QmlErrorGuard::engineMessages()
{
    QFETCH(QByteArray, what);
    QFETCH(bool, loop);
    QFETCH(QString, kind);

    const QStringList messages = messagesOf(what, loop);
    QVERIFY2(!messages.isEmpty(), "the engine printed nothing");
    for (const QString &message : messages) {
        QVERIFY2(message.contains(kind), qPrintable(message));
        QVERIFY2(QmlErrorGuard::isRuntimeError(message), qPrintable(message));
    }
}

void tst_QmlErrorGuard::otherMessages_data()
{
    QTest::addColumn<QString>("message");

    QTest::newRow("plain warning") << QStringLiteral("Cannot write the order log");
    QTest::newRow("error word in C++") << QStringLiteral("Socket Error: refused");
    QTest::newRow("error type named in C++") << QStringLiteral("TypeError: a C++ text");
    QTest::newRow("undefined named in C++")
            << QStringLiteral("Unable to assign [undefined] to QString");
    QTest::newRow("anchor loop")
            << QStringLiteral("qrc:/qml/x.qml:3:5: QML Item: Possible anchor loop detected on "
                              "vertical anchor.");
    QTest::newRow("console log") << QStringLiteral("qrc:/qml/x.qml:3: the text is TypeError-free");
}

void tst_QmlErrorGuard::otherMessages()
{
    QFETCH(QString, message);
    QVERIFY(!QmlErrorGuard::isRuntimeError(message));
}

void tst_QmlErrorGuard::failsTheFunction()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
    QVERIFY(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAll());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 2);
    QVERIFY2(out.contains(QLatin1String("FAIL!  : ChildRun::notAllowed() QML runtime error: ")), qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("PASS   : ChildRun::allowed()")), qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("FAIL!  : ChildRun::allowanceEnded() QML runtime error: ")),
             qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("PASS   : ChildRun::plainWarning()")), qPrintable(out));
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0) {
        ChildRun child;
        return QTest::qExec(&child, 1, argv);
    }
    tst_QmlErrorGuard tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_qmlerrorguard.moc"
