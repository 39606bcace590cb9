// Qt Quick Test runner of the market-watch chart view. The set-up puts a recording fake of
// the data hub into the engine as `tndata`; it hands the window a recording fake of its
// controller (`winCtrl`), bound only when the test says so.
#include "hub/tndata.h"
#include "app/tnqmltype.h"
#include "qmlerrorguard.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQuickTest/quicktest.h>

namespace {

// The market-watch chart controller as its view sees it; every call is recorded.
class FakeMWChart : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)

public:
    using QObject::QObject;
    // The list grows until clearCalls empties it, so a test clears it before the step whose calls
    // it compares.
    QStringList calls() const { return m_calls; }
    Q_INVOKABLE void clearCalls()
    {
        m_calls.clear();
        emit callsChanged();
    }

    Q_INVOKABLE QString getShortName() const { return QStringLiteral("MWC"); }
    Q_INVOKABLE QString getViewName() const { return QStringLiteral("M/W Chart"); }
    Q_INVOKABLE void qmlCompleated(QObject *) { record(QStringLiteral("qmlCompleated")); }
    // The methods with empty bodies leave no entry in the list. They exist because a call from QML
    // to a missing method raises a TypeError.
    Q_INVOKABLE void qmlDestroyed() {}
    Q_INVOKABLE void setScaleFactor(double) {}
    Q_INVOKABLE void winActivate() {}
    Q_INVOKABLE void setWinVisibility(int) {}
    Q_INVOKABLE void loadingCancel() {}
    Q_INVOKABLE void questionDialogResultBase(const QString &, bool) {}
    Q_INVOKABLE void inputDialogResultBase(const QString &, bool, const QString &) {}
    Q_INVOKABLE void setupMenuProc(const QString &action, const QString &base, int = 0)
    {
        record(QStringLiteral("setupMenuProc"), {action, base});
    }
    Q_INVOKABLE void setPeriod(const QString &v) { record(QStringLiteral("setPeriod"), {v}); }
    Q_INVOKABLE void setTF(int v) { record(QStringLiteral("setTF"), {v}); }
    Q_INVOKABLE void setVHist(const QString &v) { record(QStringLiteral("setVHist"), {v}); }
    Q_INVOKABLE void setLineType(int v) { record(QStringLiteral("setLineType"), {v}); }

signals:
    void callsChanged();

private:
    // Joins name and arguments into one text that QML can compare directly: setTF(600) is kept as
    // "setTF(600)", a call without arguments as "qmlCompleated()". setupMenuProc leaves its third
    // argument out of the text.
    void record(const QString &name, const QVariantList &args = {})
    {
        QStringList parts;
        for (const QVariant &arg : args)
            parts << arg.toString();
        m_calls << name + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
        emit callsChanged();
    }

    QStringList m_calls;
};

class FakeHub : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *chart READ chart CONSTANT)
    Q_PROPERTY(bool bind MEMBER m_bind)

public:
    QObject *chart() { return &m_chart; }
    Q_INVOKABLE QObject *winCtrlByObjName(const QString &name)
    {
        // Any name with the prefix gets the same single fake, so windows opened one after another
        // share one call list. With bind off the view receives null.
        return m_bind && name.startsWith(QLatin1String("MWChart_")) ? &m_chart : nullptr;
    }
    Q_INVOKABLE void setActiveWin(const QString &) {}
    Q_INVOKABLE void destroyPage(const QString &) {}
    Q_INVOKABLE void closeRequest(QObject *) {}
    // A fixed day keeps results the same whatever day the test runs.
    Q_INVOKABLE QDate utcDate() const { return QDate(2024, 3, 15); }
    Q_INVOKABLE QDate localDate() const { return QDate(2024, 3, 15); }
    Q_INVOKABLE QString getHotkeyString(const QString &val) const
    {
        return TnData::getHotkeyString(val);
    }

private:
    // The parent matters: QML takes ownership of a parentless QObject returned by an invokable
    // method and could then delete this member from its garbage collector.
    FakeMWChart m_chart{this};
    bool m_bind = true;
};

} // namespace

class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        // Set in the constructor because Qt reads the variable while the application object is
        // created, and the macro builds Setup before that.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        QStandardPaths::setTestModeEnabled(true);
    }

public slots:
    // Fonts need an existing QGuiApplication, so this cannot move into the constructor. The types
    // are registered before a test document is loaded.
    void applicationAvailable()
    {
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
        QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
        TnQmlType::registerQmlTypes();
    }

    // Runs for the engine of each test document, before the document loads, so its bindings
    // already find both context properties. The one hub serves all these engines, and recorded
    // calls carry over from one to the next.
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QmlErrorGuard::watch(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), &m_hub);
        engine->rootContext()->setContextProperty(QStringLiteral("invalidDate"),
                                                  QVariant(QDateTime()));
    }

private:
    FakeHub m_hub;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_mwchartview, Setup)

#include "tst_mwchartview.moc"
