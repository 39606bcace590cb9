// Qt Quick Test runner of the traders rating view. The set-up puts a recording fake of the
// data hub into the engine as `tndata`; the view finds a recording fake of its controller
// (`winCtrl`) that holds real table, header, group, exchange and settings models.
#include "module/tradersrating/tradersratingheader.h"
#include "module/tradersrating/tradersratingmodel.h"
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

// Each recorded call becomes one text in `calls`, and the test document compares those texts. The
// models are plain members handed out as CONSTANT pointers, so a binding reads a pointer once and
// the object behind it must live as long as the fake.
class FakeTradersRating : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(QObject *p_HeaderModel READ headerModel CONSTANT)
    Q_PROPERTY(QObject *p_DataModel READ dataModel CONSTANT)
    Q_PROPERTY(QObject *p_Group READ groups CONSTANT)
    Q_PROPERTY(QObject *p_Exch READ exchanges CONSTANT)
    Q_PROPERTY(QObject *p_PropertyList READ propertyList CONSTANT)
    Q_PROPERTY(QObject *p_setupMenu READ setupMenu CONSTANT)
    Q_PROPERTY(QObject *p_contextMenu READ contextMenu CONSTANT)

public:
    explicit FakeTradersRating(QObject *parent) : QObject(parent)
    {
        // Properties and list rows are in place before the engine sees this object. The pointers
        // carry no change signal, so filling them later would depend on the models' own signals.
        m_prop.createTradersRatingProp();
        m_groups.setRows({{0, QStringLiteral("All")}, {-1, QStringLiteral("Self")},
                          {-2, QStringLiteral("Sim")}, {-3, QStringLiteral("Live")}});
        m_exch.setRows({{-1, QStringLiteral("All")}, {0, QStringLiteral("Symbol")},
                        {3, QStringLiteral("CME")}});
    }

    QStringList calls() const { return m_calls; }
    QObject *headerModel() { return &m_header; }
    QObject *dataModel() { return &m_table; }
    QObject *groups() { return &m_groups; }
    QObject *exchanges() { return &m_exch; }
    QObject *propertyList() { return &m_prop; }
    QObject *setupMenu() { return &m_setup; }
    QObject *contextMenu() { return &m_context; }

    Q_INVOKABLE void reset()
    {
        // Clears the recording and the width mode only; the rows from the last fillTable() or
        // fillMany() stay in the table.
        m_defaultWidths = false;
        m_calls.clear();
        emit callsChanged();
    }
    // Traders enough to scroll: rows numbered from one.
    Q_INVOKABLE void fillMany(int n)
    {
        // With n = 3 the rows are Trader1/TX-1 to Trader3/TX-3; n = 0 empties the table. The other
        // fields keep their defaults.
        QList<TradersRatingItem> items;
        for (int i = 0; i < n; ++i) {
            TradersRatingItem t;
            t.nickname = QStringLiteral("Trader%1").arg(i + 1);
            t.accountText = QStringLiteral("TX-%1").arg(i + 1);
            items.append(t);
        }
        m_table.setItems(items);
    }
    // Three traders: a winner, a loser with losses, one without a suffix.
    Q_INVOKABLE void fillTable()
    {
        TradersRatingItem a;
        a.nickname = QStringLiteral("AlphaWolf");
        a.accountText = QStringLiteral("TX-1 win");
        a.closedPLText = QStringLiteral("1,200");
        a.openPLText = QStringLiteral("-30");
        a.totalPLText = QStringLiteral("1,170");
        a.plPercentText = QStringLiteral("2.3");
        // Copying `a` carries its open result of -30 over, so the loser's total is -400 - 30 =
        // -430, just as the winner's is 1,200 - 30 = 1,170.
        TradersRatingItem b = a;
        b.nickname = QStringLiteral("GapFiller");
        b.accountText = QStringLiteral("TX-2 lost");
        b.closedPLText = QStringLiteral("-400");
        b.totalPLText = QStringLiteral("-430");
        b.plPercentText = QStringLiteral("-0.9");
        TradersRatingItem c = a;
        c.nickname = QStringLiteral("OpenBell");
        c.accountText = QStringLiteral("TX-3");
        c.openPLText = QStringLiteral("0");
        m_table.setItems({a, b, c});
    }

    Q_INVOKABLE QString getShortName() const { return QStringLiteral("Rating"); }
    Q_INVOKABLE QString getViewName() const { return QStringLiteral("Traders Rating"); }
    Q_INVOKABLE void qmlCompleated(QObject *) { record(QStringLiteral("qmlCompleated")); }
    Q_INVOKABLE void qmlDestroyed() {}
    Q_INVOKABLE void setScaleFactor(double) {}
    Q_INVOKABLE void winActivate() {}
    // The eleven columns take 11 * 70 = 770 by default and 925 with the window's own widths, which
    // gives a test two known total widths.
    Q_INVOKABLE int getColSize(int col, const QString &) const
    {
        // The window's own default widths, or every column 70 wide.
        static const int defaults[] = {50, 80, 120, 60, 120, 115, 90, 90, 90, 60, 50};
        // The bound has to match the length of `defaults`, because `col` indexes it directly; a
        // column outside 0 to 10 gets width 0.
        if (col < 0 || col >= 11)
            return 0;
        return m_defaultWidths ? defaults[col] : 70;
    }
    // No signal goes out here, so a view that has already asked for its widths isn't told of the
    // change.
    Q_INVOKABLE void setDefaultWidths(bool on) { m_defaultWidths = on; }
    Q_INVOKABLE void setColSize(int, int, const QString &) {}
    Q_INVOKABLE void adjustColSize(const QString &) {}
    Q_INVOKABLE void onSelectGroup(int id, const QString &name)
    {
        record(QStringLiteral("onSelectGroup"), {id, name});
    }
    Q_INVOKABLE void onSelectExch(int id, const QString &name)
    {
        record(QStringLiteral("onSelectExch"), {id, name});
    }
    Q_INVOKABLE void clearData() { record(QStringLiteral("clearData")); }
    Q_INVOKABLE void setSort(int col) { record(QStringLiteral("setSort"), {col}); }
    Q_INVOKABLE void chart(int row) { record(QStringLiteral("chart"), {row}); }
    Q_INVOKABLE void copyLogin(int row) { record(QStringLiteral("copyLogin"), {row}); }
    Q_INVOKABLE void setupNick(const QString &v) { record(QStringLiteral("setupNick"), {v}); }
    Q_INVOKABLE void onApplyClick() { record(QStringLiteral("onApplyClick")); }
    // The third argument may be left out by the caller and isn't recorded: only action and base
    // appear in the text.
    Q_INVOKABLE void setupMenuProc(const QString &action, const QString &base, int = 0)
    {
        record(QStringLiteral("setupMenuProc"), {action, base});
    }
    Q_INVOKABLE void questionDialogResultBase(const QString &, bool) {}
    Q_INVOKABLE void inputDialogResultBase(const QString &, bool, const QString &) {}
    Q_INVOKABLE void loadingCancel() {}

signals:
    void callsChanged();

private:
    // Arguments are joined by commas without quotes: onSelectGroup(-2, "Sim") is kept as
    // `onSelectGroup(-2,Sim)` and a call without arguments as `clearData()`. The signal follows
    // the append, so a handler reads the list with the new entry in it.
    void record(const QString &name, const QVariantList &args = {})
    {
        QStringList parts;
        for (const QVariant &arg : args)
            parts << arg.toString();
        m_calls << name + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
        emit callsChanged();
    }

    QStringList m_calls;
    bool m_defaultWidths = false;
    TradersRatingHeader m_header;
    TradersRatingModel m_table;
    TnIdNameModel m_groups;
    TnIdNameModel m_exch;
    TnBaseProp m_prop;
    TnSetupModel m_setup;
    TnSetupModel m_context;
};

class FakeHub : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *p_globalProp READ globalProp CONSTANT)
    Q_PROPERTY(QObject *ctrl READ ctrl CONSTANT)

public:
    FakeHub() { m_global.createGlobalProp(); }
    QObject *globalProp() { return &m_global; }
    QObject *ctrl() { return &m_ctrl; }

    // The name is ignored: whatever window the view asks for, it gets the one fake controller, the
    // same object that `ctrl` gives the test.
    Q_INVOKABLE QObject *winCtrlByObjName(const QString &) { return &m_ctrl; }
    Q_INVOKABLE int winCtrlIdxByObjName(const QString &) const { return -1; }
    Q_INVOKABLE void setActiveWin(const QString &) {}
    Q_INVOKABLE void destroyPage(const QString &) {}
    Q_INVOKABLE void closeRequest(QObject *) {}
    Q_INVOKABLE void onSelectSymbol(int, int, const QString &) {}
    Q_INVOKABLE void hideApp() {}
    Q_INVOKABLE QDate utcDate() const { return QDateTime::currentDateTimeUtc().date(); }

private:
    TnBaseProp m_global;
    // The parent matters: QML takes ownership of a parentless QObject returned from an invokable
    // method and could delete this member through winCtrlByObjName().
    FakeTradersRating m_ctrl{this};
};

} // namespace

// One hub serves the whole run, so recorded calls and table rows carry over from one test to the
// next until they are reset or refilled.
class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        // The constructor runs before the application object exists, which is when Qt reads this
        // variable; set any later it would have no effect.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        QStandardPaths::setTestModeEnabled(true);
    }

public slots:
    void applicationAvailable()
    {
        // Loading a font needs the application object, so this can't move into the constructor.
        // The types are registered here because documents that import them load later.
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
        QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
        TnQmlType::registerQmlTypes();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QmlErrorGuard::watch(engine);
        // The context property must be set before the test document is created, as its bindings
        // look up `tndata` while loading. The engine doesn't take ownership of the hub.
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), &m_hub);
    }

private:
    FakeHub m_hub;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_tradersratingview, Setup)

#include "tst_tradersratingview.moc"
