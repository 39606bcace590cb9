// Qt Quick Test runner of the market replay view. The set-up puts a recording fake of the
// data hub into the engine as `tndata` and a recording replay engine as `tnreplay` (its
// tables are the real replay symbol list and statement models); the view finds a
// recording fake of its controller (`winCtrl`) with the real settings and header models.
#include "replay/marketreplaysymheader.h"
#include "replay/marketreplaysymlist.h"
#include "models/statementmodels.h"
#include "settings/tnbaseprop.h"
#include "models/tnidnamemodel.h"
#include "app/tnqmltype.h"
#include "settings/tnsetupmodel.h"
#include "qmlerrorguard.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQuickTest/quicktest.h>

namespace {

// Every call as "name(arg,arg)".
class Recorder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
public:
    using QObject::QObject;
    QStringList calls() const { return m_calls; }
    // Empties the log between test steps. The change signal lets bindings and waits on `calls` see
    // the empty list at once.
    Q_INVOKABLE void reset()
    {
        m_calls.clear();
        emit callsChanged();
    }

signals:
    void callsChanged();

protected:
    // Builds one log entry from the name and the text of each argument: forward with 3600 becomes
    // "forward(3600)", a call without arguments "start()". An empty argument still leaves its
    // comma.
    void record(const QString &name, const QVariantList &args = {})
    {
        QStringList parts;
        for (const QVariant &arg : args)
            parts << arg.toString();
        m_calls << name + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
        emit callsChanged();
    }

private:
    QStringList m_calls;
};

// The replay engine as the view sees it. At the end of the period a continued replay
// pauses again at once, as the engine's next clock step does.
class FakeReplay : public Recorder
{
    Q_OBJECT
    Q_PROPERTY(bool p_IsStart MEMBER m_start NOTIFY isStartChanged)
    Q_PROPERTY(bool p_IsPause MEMBER m_pause NOTIFY isPauseChanged)
    Q_PROPERTY(bool atEnd MEMBER m_atEnd)
    Q_PROPERTY(QObject *p_SymbolList READ symbolList CONSTANT)
    Q_PROPERTY(QObject *p_Position READ position CONSTANT)
    Q_PROPERTY(QObject *p_Trade READ trade CONSTANT)
public:
    using Recorder::Recorder;
    QObject *symbolList() { return &m_symbols; }
    QObject *position() { return &m_pos; }
    QObject *trade() { return &m_trade; }

    Q_INVOKABLE void setSpeed(int val) { record(QStringLiteral("setSpeed"), {val}); }
    // Toggles as the view's button expects. With atEnd set, a paused replay goes to false and back
    // to true within this one call. Both changes are signalled, so the view sees the short resume
    // and must end up showing the paused state.
    Q_INVOKABLE void pause()
    {
        record(QStringLiteral("pause"));
        m_pause = !m_pause;
        emit isPauseChanged();
        if (!m_pause && m_atEnd) {
            m_pause = true;
            emit isPauseChanged();
        }
    }
    // Puts the engine back to idle with empty tables, for the next test case. The call log stays;
    // reset() empties that.
    Q_INVOKABLE void clearAll()
    {
        m_start = m_pause = m_atEnd = false;
        emit isStartChanged();
        emit isPauseChanged();
        m_symbols.clear();
        m_pos.reset();
        m_trade.reset();
    }
    // Symbol rows "name|price|time".
    Q_INVOKABLE void addSymbol(const QString &name, const QString &price, const QString &time)
    {
        ReplaySymbolItem row;
        // Ids count from 1 in the order of adding, so the first row after an empty list gets 1.
        row.id = m_symbols.rowCount() + 1;
        row.name = name;
        row.priceText = price;
        row.timeText = time;
        m_symbols.addSymbol(row);
    }
    // Appends a position row from ready-made texts. No value is calculated, so the view shows
    // exactly what the test passed.
    Q_INVOKABLE void addPosition(const QString &side, const QString &pl, const QString &pips)
    {
        StatementPosItem p;
        p.symbol = QStringLiteral("ES H27");
        p.sideText = side;
        p.plText = pl;
        p.pipsText = pips;
        p.sizeText = QStringLiteral("1");
        m_pos.insertRow(m_pos.rowCount(), p);
    }
    // Appends a trade row in the same way; symbol and size are fixed because the tests vary side
    // and result.
    Q_INVOKABLE void addTrade(const QString &side, const QString &pl)
    {
        AccTradeRecord t;
        t.symbol = QStringLiteral("ES H27");
        t.sideText = side;
        t.plText = pl;
        t.sizeText = QStringLiteral("1");
        m_trade.insertRow(m_trade.rowCount(), t);
    }

signals:
    void isStartChanged();
    void isPauseChanged();

private:
    // Written straight from QML through the MEMBER properties. Start and pause signal a change,
    // while atEnd has no signal and is looked at by the next pause().
    bool m_start = false;
    bool m_pause = false;
    bool m_atEnd = false;
    MarketReplaySymList m_symbols;
    StatementPos m_pos;
    StatementTrade m_trade;
};

// The market replay controller as its view sees it.
class FakeSimulator : public Recorder
{
    Q_OBJECT
    Q_PROPERTY(QObject *p_PropertyList READ propertyList CONSTANT)
    Q_PROPERTY(QObject *p_Contracts READ contracts CONSTANT)
    Q_PROPERTY(QObject *p_HeaderSym READ headerSym CONSTANT)
    Q_PROPERTY(QObject *p_HeaderPos READ headerPos CONSTANT)
    Q_PROPERTY(QObject *p_HeaderTrade READ headerTrade CONSTANT)
    Q_PROPERTY(QObject *p_setupMenu READ setupMenu CONSTANT)
    Q_PROPERTY(QObject *p_contextMenu READ contextMenu CONSTANT)
    Q_PROPERTY(int timeWidth MEMBER m_timeWidth)

public:
    explicit FakeSimulator(QObject *parent) : Recorder(parent)
    {
        // The real builder fills the settings here, before the view can read a colour or font size
        // from them.
        m_prop.createSimulatorProp();
        // Two ids that differ from the row numbers, so a log entry shows whether the view passed
        // the contract's id (1002) or its position (1).
        m_contracts.setRows({{1001, QStringLiteral("MAR27")}, {1002, QStringLiteral("JUN27")}});
        SetupItem del;
        del.name = QStringLiteral("Delete Row");
        del.action = QStringLiteral("delete_row");
        m_context.addItem(del);
    }

    QObject *propertyList() { return &m_prop; }
    QObject *contracts() { return &m_contracts; }
    QObject *headerSym() { return &m_headerSym; }
    QObject *headerPos() { return &m_headerPos; }
    QObject *headerTrade() { return &m_headerTrade; }
    QObject *setupMenu() { return &m_setup; }
    QObject *contextMenu() { return &m_context; }

    Q_INVOKABLE QString getShortName() const { return QStringLiteral("Market Replay"); }
    Q_INVOKABLE QString getViewName() const { return QStringLiteral("Market Replay"); }
    // The window argument is left out of the entry, since a pointer has no text a test could
    // expect.
    Q_INVOKABLE void qmlCompleated(QObject *) { record(QStringLiteral("qmlCompleated")); }
    // This and the next empty methods let a call from the view resolve without a script error and
    // leave the log as it is.
    Q_INVOKABLE void qmlDestroyed() {}
    Q_INVOKABLE void setScaleFactor(double) {}
    Q_INVOKABLE void winActivate() {}
    Q_INVOKABLE void setWinVisibility(int) {}
    // Symbols 160, 90 and the Time column's width; statement columns 70.
    Q_INVOKABLE int getColSize(int col, const QString &table) const
    {
        if (table == QLatin1String("tvSym"))
            return col == 0 ? 160 : col == 1 ? 90 : m_timeWidth;
        return col < 8 ? 70 : 0;
    }
    // Widths set by the view are dropped, so getColSize() keeps giving the same answers for the
    // whole run.
    Q_INVOKABLE void setColSize(int, int, const QString &) {}
    Q_INVOKABLE void adjustColSize(const QString &) {}
    Q_INVOKABLE void start() { record(QStringLiteral("start")); }
    Q_INVOKABLE void stop() { record(QStringLiteral("stop")); }
    Q_INVOKABLE void forward(int seconds) { record(QStringLiteral("forward"), {seconds}); }
    Q_INVOKABLE void setCurrentRow(int row) { record(QStringLiteral("setCurrentRow"), {row}); }
    Q_INVOKABLE void onSelectContract(int id) { record(QStringLiteral("onSelectContract"), {id}); }
    // Logs the file as the view passed it and writes nothing to disk.
    Q_INVOKABLE void exportPosCSV(QObject *, const QString &file)
    {
        record(QStringLiteral("exportPosCSV"), {file});
    }
    Q_INVOKABLE void exportTradeCSV(QObject *, const QString &file)
    {
        record(QStringLiteral("exportTradeCSV"), {file});
    }
    Q_INVOKABLE void contextMenuProc(const QString &action, const QString &)
    {
        record(QStringLiteral("contextMenuProc"), {action});
    }
    // The third argument has a default because QML may leave it out. An empty base is logged too,
    // as in "setupMenuProc(module_settings,)".
    Q_INVOKABLE void setupMenuProc(const QString &action, const QString &base, int = 0)
    {
        record(QStringLiteral("setupMenuProc"), {action, base});
    }
    Q_INVOKABLE void questionDialogResultBase(const QString &, bool) {}
    Q_INVOKABLE void inputDialogResultBase(const QString &, bool, const QString &) {}
    Q_INVOKABLE void loadingCancel() { record(QStringLiteral("loadingCancel")); }

private:
    TnBaseProp m_prop;
    TnIdNameModel m_contracts;
    MarketReplaySymHeader m_headerSym;
    StatementPosHeader m_headerPos;
    StatementTradeHeader m_headerTrade;
    TnSetupModel m_setup;
    TnSetupModel m_context;
    // Changed through `timeWidth`, which has no signal: a new value shows the next time the view
    // asks getColSize().
    int m_timeWidth = 180;
};

// Owns the one controller and the one replay engine, so the view reaches the same objects by
// property or by name. Each of the three keeps its own call log, and a test has to look in the
// right one.
class FakeHub : public Recorder
{
    Q_OBJECT
    Q_PROPERTY(QObject *p_globalProp READ globalProp CONSTANT)
    Q_PROPERTY(QObject *ctrl READ ctrl CONSTANT)
    Q_PROPERTY(QObject *replay READ replay CONSTANT)

public:
    FakeHub() { m_global.createGlobalProp(); }
    QObject *globalProp() { return &m_global; }
    QObject *ctrl() { return &m_ctrl; }
    QObject *replay() { return &m_replay; }

    // The name is ignored: any lookup gives the same controller.
    Q_INVOKABLE QObject *winCtrlByObjName(const QString &) { return &m_ctrl; }
    Q_INVOKABLE int winCtrlIdxByObjName(const QString &) const { return -1; }
    Q_INVOKABLE void setActiveWin(const QString &) {}
    Q_INVOKABLE void destroyPage(const QString &) {}
    Q_INVOKABLE void closeRequest(QObject *) {}
    Q_INVOKABLE void onSelectSymbol(int id, int acc, const QString &name)
    {
        record(QStringLiteral("onSelectSymbol"), {id, acc, name});
    }
    // Both dates are the same fixed day, so date controls don't depend on the day or the time zone
    // of the run.
    Q_INVOKABLE QDate utcDate() const { return QDate(2026, 12, 15); }
    Q_INVOKABLE QDate localDate() const { return QDate(2026, 12, 15); }
    Q_INVOKABLE void hideApp() {}

private:
    TnBaseProp m_global;
    // The parent matters: winCtrlByObjName() returns this object to QML from a method call, and
    // the QML engine would take ownership of an object without a parent and could delete this
    // member.
    FakeSimulator m_ctrl{this};
    FakeReplay m_replay{this};
};

} // namespace

// Quick Test builds this object before the application, then calls the two slots as the
// application and the engine become available. Each step below sits at the earliest point where it
// can work.
class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        // Read when the application is created, so it has to be set here. Without scaling, sizes
        // in the tests are plain pixels.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        // Standard paths lead to test folders from here on, which keeps the user's own settings
        // out of the run.
        QStandardPaths::setTestModeEnabled(true);
    }

public slots:
    void applicationAvailable()
    {
        // Fonts can be loaded once the application exists. A bundled font keeps text widths the
        // same on machines with other default fonts.
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
        QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
        TnQmlType::registerQmlTypes();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QmlErrorGuard::watch(engine);
        // Both names must be in the context before the test's QML is loaded, or its bindings would
        // meet undefined objects. The context takes no ownership; the hub stays a member of this
        // set-up.
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), &m_hub);
        engine->rootContext()->setContextProperty(QStringLiteral("tnreplay"), m_hub.replay());
    }

private:
    FakeHub m_hub;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_simulatorview, Setup)

#include "tst_simulatorview.moc"
