// Qt Quick Test runner of the DoM window view. The set-up puts a recording fake of the data
// hub into the engine as `tndata`; it hands the window document a recording fake of its
// controller (`winCtrl`) that holds the real ladder model, column titles and settings sets.
#include "../../../bracketmap.h"
#include "module/tradingdom/tradingdomheader.h"
#include "module/tradingdom/tradingdommodel.h"
#include "module/tradingdom/tradingdommodeltypes.h"
#include "trading/orderparamsave.h"
#include "trading/orderwords.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"
#include "models/tnidnamemodel.h"
#include "app/tnqmltype.h"
#include "settings/tnsetupmodel.h"
#include "trading/tntrading.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQuickTest/quicktest.h>

namespace {

// Builds one log entry from a call's name and arguments, joined by bare commas without quotes or
// spaces. setColSize with 3, 55 and "dom" becomes "setColSize(3,55,dom)", a bool becomes "true" or
// "false", and a call without arguments keeps its brackets, as in "cancelAll()". Expected strings
// in the tests have to match this form exactly.
QString callText(const QString &name, const QVariantList &args = {})
{
    QStringList parts;
    for (const QVariant &arg : args)
        parts << arg.toString();
    return name + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

using Col = TradingDoMModelTypes;

// The DoM controller as its view sees it; every call is recorded.
class FakeDoM : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(QObject *p_PropertyList READ propertyList CONSTANT)
    Q_PROPERTY(QObject *p_TradingSettings READ tradingSettings CONSTANT)
    Q_PROPERTY(QObject *p_Contracts READ contracts CONSTANT)
    Q_PROPERTY(QObject *p_HeaderModel READ headerModel CONSTANT)
    Q_PROPERTY(QObject *p_DataModel READ dataModel CONSTANT)
    Q_PROPERTY(QObject *p_orderBracket READ orderBracket CONSTANT)
    Q_PROPERTY(QObject *p_setupMenu READ setupMenu CONSTANT)
    Q_PROPERTY(QObject *p_contextMenu READ contextMenu CONSTANT)

public:
    // Attaches the model tester to the ladder model from the start, so the changes that the
    // helpers below make are checked as they happen. With no mode given, the tester reports a
    // broken model rule as a Qt Test failure.
    explicit FakeDoM(QObject *parent) : QObject(parent), m_tester(&m_model)
    {
        m_prop.createTradingDoMProp();
        m_trading.createDoMTradingSettings();
        m_contracts.setRows({{1001, QStringLiteral("ESH7")}, {1002, QStringLiteral("ESM7")}});
        SetupItem item;
        item.name = QStringLiteral("Contract Specification");
        item.action = QStringLiteral("contr_spec");
        item.type = TnSetupModel::ActionType;
        m_context.addItem(item);
        resetWidths();
    }

    QStringList calls() const { return m_calls; }
    QObject *propertyList() { return &m_prop; }
    QObject *tradingSettings() { return &m_trading; }
    QObject *contracts() { return &m_contracts; }
    QObject *headerModel() { return &m_header; }
    QObject *dataModel() { return &m_model; }
    QObject *orderBracket() { return &m_bracket; }
    QObject *setupMenu() { return &m_setup; }
    QObject *contextMenu() { return &m_context; }

    Q_INVOKABLE void reset()
    {
        // Clears the call log only. Rows, settings and widths stay as they are until fillRows.
        m_calls.clear();
        emit callsChanged();
    }
    // Fresh settings, default widths and a ladder of n rows from 100.00 down by 0.25.
    Q_INVOKABLE void fillRows(int n)
    {
        m_prop.restoreDefault();
        m_trading.restoreDefault();
        resetWidths();
        // The rows are swapped between beginReset and endReset, because views and the model tester
        // must not see the list change outside an announced reset. With n = 5 the prices run from
        // 100.00 to 99.00; n = 0 leaves an empty ladder.
        m_model.beginReset();
        m_model.rows.clear();
        for (int i = 0; i < n; ++i) {
            DoMRow row;
            row.price = 100.0 - 0.25 * i;
            // The price is held twice, as a number and as shown text, and the two are set
            // separately. shiftPrices therefore rewrites both.
            row.priceText = QString::number(row.price, 'f', 2);
            m_model.rows.append(row);
        }
        m_model.endReset();
    }
    // The same rows with their prices moved by `by`, told as a reset.
    Q_INVOKABLE void shiftPrices(double by)
    {
        m_model.beginReset();
        // Only the prices move: with `by` = 0.25 the row at 100.00 becomes 100.25, while its
        // cells, orders and label stay on the same row index.
        for (DoMRow &row : m_model.rows) {
            row.price += by;
            row.priceText = QString::number(row.price, 'f', 2);
        }
        m_model.endReset();
    }
    // The text and bar of a cell with a number behind it.
    Q_INVOKABLE void setCell(int r, int c, const QString &text, double hist = 0)
    {
        // Columns backed by a DoMCell take both text and bar size. Total P/L and price are plain
        // strings in the row, so cellOf returns null for them and the second branch sets the text
        // and ignores `hist`. Other columns are left unchanged.
        if (DoMCell *cell = cellOf(r, c)) {
            cell->text = text;
            // Leaving out `hist` writes 0, so a text-only call also removes a bar set earlier.
            cell->histSize = hist;
        } else if (r >= 0 && r < m_model.rows.size()) {
            DoMRow &row = m_model.rows[r];
            if (c == Col::TotalPLRole)
                row.totalPLText = text;
            else if (c == Col::PriceRole)
                row.priceText = text;
        }
        changed(r);
    }
    Q_INVOKABLE void setLimit(int r, int c, const QString &font, const QString &back,
                              const QString &border)
    {
        // Switches the limit colours on for one cell. No helper here switches them off again;
        // fillRows does so by replacing the rows. Price and total P/L have no DoMCell, so a call
        // for them sets no colours.
        if (DoMCell *cell = cellOf(r, c)) {
            cell->limit.isApply = true;
            cell->limit.font = QColor(font);
            cell->limit.back = QColor(back);
            cell->limit.border = QColor(border);
        }
        changed(r);
    }
    Q_INVOKABLE void setOrders(int r, const QString &text, const QString &c1, const QString &c2)
    {
        // `r` must be an existing row, as it indexes the list directly. The colours are given as
        // text that QColor can parse, such as "#ff0000" or "red".
        DoMRow &row = m_model.rows[r];
        row.ordersText = text;
        row.orderColor1 = QColor(c1);
        row.orderColor2 = QColor(c2);
        changed(r);
    }
    Q_INVOKABLE void setLabel(int r, const QString &text, const QString &back, const QString &fore)
    {
        // Like setOrders, this needs an existing row and replaces the text and both colours
        // together.
        DoMRow &row = m_model.rows[r];
        row.labelText = text;
        row.labelBackColor = QColor(back);
        row.labelTextColor = QColor(fore);
        changed(r);
    }
    Q_INVOKABLE void setBracket(const QVariantMap &v)
    {
        m_bracket.setParam(bracketFromMap(v));
    }
    // A stored value of either settings set, as the settings dialog writes it.
    Q_INVOKABLE void setPropValue(QObject *set, const QString &key, const QVariant &value) const
    {
        // The set arrives as a plain QObject, because the properties above expose it that way. A
        // null pointer, an object of another type or an unknown key ends the call with nothing
        // changed.
        auto *prop = qobject_cast<TnBaseProp *>(set);
        const int row = prop ? prop->indexOfKey(key) : -1;
        if (row < 0)
            return;
        // The type of the stored item picks the setter, not the type of the value passed in. The
        // string "5" for an integer item is thus stored as 5, and "#00ff00" for a colour item is
        // parsed as a colour. Types without a case of their own are stored as strings.
        switch (prop->items.at(row).type) {
        case TnBaseProp::BoolType: prop->setBool(key, value.toBool()); break;
        case TnBaseProp::IntType: prop->setInt(key, value.toInt()); break;
        case TnBaseProp::ColorType: prop->setColor(key, QColor(value.toString())); break;
        default: prop->setString(key, value.toString()); break;
        }
    }
    // Changes the stored width without a signal or a log entry, so the view sees it only when it
    // next calls getColSize.
    Q_INVOKABLE void setColWidth(int col, int width) { m_widths[col] = width; }

    Q_INVOKABLE QString getShortName() const { return QStringLiteral("DoM"); }
    Q_INVOKABLE QString getViewName() const { return QStringLiteral("Trading DoM"); }
    Q_INVOKABLE void qmlCompleated(QObject *) { record(QStringLiteral("qmlCompleated")); }
    // The empty methods of this class exist because a QML call to a missing method throws a
    // TypeError. They leave no trace in the log.
    Q_INVOKABLE void qmlDestroyed() {}
    Q_INVOKABLE void setScaleFactor(double) {}
    Q_INVOKABLE void winActivate() {}
    // A column that is not in the table has width 0.
    Q_INVOKABLE int getColSize(int col, const QString &) const { return m_widths.value(col); }
    // As the controller counts: every shown column with its 1 px of spacing.
    Q_INVOKABLE int ladderLeastWidth() const
    {
        // Widths of 0 and 1 count as hidden and add nothing, not even spacing. Widths 40, 40, 1
        // and 0 give 41 + 41 = 82.
        int w = 0;
        for (int v : m_widths)
            w += v > 1 ? v + 1 : 0;
        return w;
    }
    Q_INVOKABLE void setColSize(int col, int size, const QString &table)
    {
        // Logs the requested size but leaves m_widths alone, so getColSize goes on returning the
        // old width. A test that needs the new one calls setColWidth.
        record(QStringLiteral("setColSize"), {col, size, table});
    }
    Q_INVOKABLE void adjustColSize(const QString &) {}
    Q_INVOKABLE void tvDoubleHeaderClick(int col)
    {
        record(QStringLiteral("tvDoubleHeaderClick"), {col});
    }
    Q_INVOKABLE void onSelectAccount(int id) { record(QStringLiteral("onSelectAccount"), {id}); }
    Q_INVOKABLE void onSelectContract(int id) { record(QStringLiteral("onSelectContract"), {id}); }
    Q_INVOKABLE QString setTickSize(int val)
    {
        record(QStringLiteral("setTickSize"), {val});
        // Returns the tick size as text, with 0.25 as one tick: 1 gives "0.25", 2 gives "0.5" and
        // 4 gives "1".
        return QString::number(0.25 * val);
    }
    Q_INVOKABLE void setTickSizeX(int step) { record(QStringLiteral("setTickSizeX"), {step}); }
    Q_INVOKABLE void addBrackets() { record(QStringLiteral("addBrackets")); }
    Q_INVOKABLE void setupBrackets() { record(QStringLiteral("setupBrackets")); }
    Q_INVOKABLE void setLockTrade(bool on) { record(QStringLiteral("setLockTrade"), {on}); }
    Q_INVOKABLE void setAutoCenter(bool on) { record(QStringLiteral("setAutoCenter"), {on}); }
    // The unnamed last argument has a default, so QML may pass two or three arguments. The third
    // does not reach the log.
    Q_INVOKABLE void setupMenuProc(const QString &action, const QString &base, int = 0)
    {
        record(QStringLiteral("setupMenuProc"), {action, base});
    }
    Q_INVOKABLE void contextMenuProc(const QString &action, const QString &base)
    {
        record(QStringLiteral("contextMenuProc"), {action, base});
    }
    // The state is an int, so the log reads "setBracketState(1)", whereas setLockTrade and
    // setAutoCenter log "true" or "false".
    Q_INVOKABLE void setBracketState(int on) { record(QStringLiteral("setBracketState"), {on}); }
    Q_INVOKABLE void marketOrder(int side, int lots)
    {
        record(QStringLiteral("marketOrder"), {side, lots});
    }
    Q_INVOKABLE void cancelAll() { record(QStringLiteral("cancelAll")); }
    Q_INVOKABLE void tradeOut() { record(QStringLiteral("tradeOut")); }
    Q_INVOKABLE void tradeOutAll() { record(QStringLiteral("tradeOutAll")); }
    Q_INVOKABLE void workingOrder(int dir, int row)
    {
        record(QStringLiteral("workingOrder"), {dir, row});
    }
    Q_INVOKABLE void onOrderLeftClick(int row) { record(QStringLiteral("onOrderLeftClick"), {row}); }
    Q_INVOKABLE void onOrderRightClick(int row)
    {
        record(QStringLiteral("onOrderRightClick"), {row});
    }
    Q_INVOKABLE void moveOrderCancel() { record(QStringLiteral("moveOrderCancel")); }
    Q_INVOKABLE void onLabelClick(int row, int button)
    {
        record(QStringLiteral("onLabelClick"), {row, button});
    }
    Q_INVOKABLE void onLabelMove(int row) { record(QStringLiteral("onLabelMove"), {row}); }
    Q_INVOKABLE void onApplyClick() { record(QStringLiteral("onApplyClick")); }
    Q_INVOKABLE void loadingCancel() {}
    Q_INVOKABLE void questionDialogResultBase(const QString &, bool) {}
    Q_INVOKABLE void inputDialogResultBase(const QString &, bool, const QString &) {}

signals:
    void callsChanged();

private:
    void record(const QString &name, const QVariantList &args = {})
    {
        // The entry is added before the signal, so a QML binding on `calls` that is evaluated
        // again already finds it.
        m_calls << callText(name, args);
        emit callsChanged();
    }
    void resetWidths()
    {
        m_widths.clear();
        // Each column starts at 40 px, so ladderLeastWidth then returns 41 times ColumnCount.
        for (int c = 0; c < TradingDoMModel::ColumnCount; ++c)
            m_widths[c] = 40;
    }
    // Maps a row and column to the cell that stores its data, or to null when the row is out of
    // range or the column has no DoMCell. The pointer leads into the model's row list and is valid
    // only until that list changes, so callers write through it at once and do not keep it.
    DoMCell *cellOf(int r, int c)
    {
        if (r < 0 || r >= m_model.rows.size())
            return nullptr;
        DoMRow &row = m_model.rows[r];
        switch (c) {
        case Col::TodayVolRole: return &row.todayVol;
        case Col::LastTradeRole: return &row.lastTrade;
        case Col::BidRole: return &row.bid;
        case Col::LastSellRole: return &row.lastSell;
        case Col::SellFlowRole: return &row.sellFlow;
        case Col::BuyFlowRole: return &row.buyFlow;
        case Col::LastBuyRole: return &row.lastBuy;
        case Col::AskRole: return &row.ask;
        case Col::SelfDeltaRole: return &row.selfDelta;
        case Col::LastDayRole: return &row.lastDayVol;
        case Col::WeekRole: return &row.weekVol;
        case Col::LastWeekRole: return &row.lastWeekVol;
        case Col::MonthRole: return &row.monthVol;
        case Col::LastMonthRole: return &row.lastMonthVol;
        case Col::ContractRole: return &row.contractVol;
        case Col::TodayDeltaRole: return &row.todayDelta;
        case Col::TodayTradesRole: return &row.todayTrades;
        default: return nullptr;
        }
    }
    // Marks and flushes in one step, so a setter does not leave its row marked for some later
    // flush.
    void changed(int r)
    {
        m_model.markRowChanged(r);
        m_model.flushChangedRows();
    }

    QStringList m_calls;
    TnBaseProp m_prop;
    TnBaseProp m_trading;
    TnIdNameModel m_contracts;
    TradingDoMHeader m_header;
    TradingDoMModel m_model;
    // Must stay declared after m_model: members are built in this order and destroyed in reverse,
    // so the tester is gone before the model it watches.
    QAbstractItemModelTester m_tester;
    OrderParamSave m_bracket;
    TnSetupModel m_setup;
    TnSetupModel m_context;
    QHash<int, int> m_widths;
};

// Stands in for the data hub and hands out the single FakeDoM. Its log is separate from the
// controller's, so a test that counts calls on both has to clear both, with resetCalls here and
// reset there.
class FakeHub : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *p_globalProp READ globalProp CONSTANT)
    Q_PROPERTY(QObject *p_hotkey_dom READ hotkeyDom CONSTANT)
    Q_PROPERTY(QObject *p_symbolsHist READ symbolsHist CONSTANT)
    Q_PROPERTY(QObject *ctrl READ ctrl CONSTANT)
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)

public:
    FakeHub()
    {
        m_global.createGlobalProp();
        m_hotkeys.createHotkeyDom();
    }
    QObject *globalProp() { return &m_global; }
    QObject *hotkeyDom() { return &m_hotkeys; }
    QObject *symbolsHist() { return &m_hist; }
    QObject *ctrl() { return &m_ctrl; }
    QStringList calls() const { return m_calls; }

    Q_INVOKABLE void resetCalls()
    {
        m_calls.clear();
        // Hotkeys changed through setHotkey go back to their defaults together with the log. The
        // global settings and the controller are not touched.
        m_hotkeys.restoreDefault();
        emit callsChanged();
    }
    Q_INVOKABLE void setHotkey(const QString &key, const QString &seq)
    {
        m_hotkeys.setString(key, seq);
    }
    // Returns the same controller for any name. QML takes ownership of a parentless QObject
    // returned from an invokable method, so the controller needs its parent, which the initializer
    // of m_ctrl supplies.
    Q_INVOKABLE QObject *winCtrlByObjName(const QString &) { return &m_ctrl; }
    Q_INVOKABLE QString getHotkeyString(const QString &val) const
    {
        // Uses the real conversion, so the view gets the same hotkey text as from the real hub.
        return TnData::getHotkeyString(val);
    }
    Q_INVOKABLE QList<int> getAccountExch(int) const { return {}; }
    Q_INVOKABLE void setActiveWin(const QString &) {}
    Q_INVOKABLE void destroyPage(const QString &) {}
    Q_INVOKABLE void closeRequest(QObject *) {}
    Q_INVOKABLE void onSelectSymbol(int id, int accFilter, const QString &win)
    {
        m_calls << callText(QStringLiteral("onSelectSymbol"), {id, accFilter, win});
        emit callsChanged();
    }

signals:
    void callsChanged();

private:
    QStringList m_calls;
    TnBaseProp m_global;
    TnBaseProp m_hotkeys;
    TnIdNameModel m_hist;
    // Passing `this` as the parent keeps the QML engine from collecting this member. It causes no
    // double delete, since members are destroyed before the QObject base deletes its remaining
    // children.
    FakeDoM m_ctrl{this};
};

// Serves the `tntrading` name. It keeps no call log: order sizes come from OrderWords, and the
// bracket data from a real TnTrading held as a member.
class FakeTrading : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *p_SizeHist READ sizeHist CONSTANT)
    // The bracket dialog's template list and ratio come from a real engine.
    Q_PROPERTY(QObject *p_BracketTemplate READ bracketTemplates CONSTANT)
    Q_PROPERTY(QObject *p_calcBracketRatio READ bracketRatio CONSTANT)

public:
    QObject *sizeHist() { return &m_sizeHist; }
    Q_INVOKABLE QString getRealOrderSize(int vol, double coeff) const
    {
        return OrderWords::realOrderSize(vol, coeff);
    }
    QObject *bracketTemplates() { return m_engine.bracketTemplatesModel(); }
    QObject *bracketRatio() { return m_engine.bracketRatio(); }
    Q_INVOKABLE QString getBracketRatio() const { return m_engine.getBracketRatio(); }

private:
    TnIdNameModel m_sizeHist;
    TnTrading m_engine;
};

} // namespace

// Qt Quick Test finds the two slots by name. The constructor runs before the application object
// exists, applicationAvailable runs once after that, and qmlEngineAvailable runs for each QML test
// file. The fakes are members, so their state carries over from one test file to the next unless a
// test resets it.
class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        // Has to be set before the application object is created, since Qt reads it at start-up.
        // With scaling off, one QML unit is one pixel and the column widths mean the same on any
        // screen.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        // Sends the standard paths to test locations, which keeps the user's own settings and data
        // out of the run.
        QStandardPaths::setTestModeEnabled(true);
    }

public slots:
    void applicationAvailable()
    {
        // Loading a font needs a running application, so this cannot move into the constructor. It
        // comes before setFont so that the family "Roboto" can be found even where it is not
        // installed; a fallback font would change text widths.
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
        QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
        // The types must be registered before a test document that imports them is loaded.
        TnQmlType::registerQmlTypes();
        // Ids 1001 and 1002 also occur in the controller's contract list. In the log only the
        // method name tells them apart: onSelectAccount(1001) against onSelectContract(1001).
        m_accounts.setRows({{1001, QStringLiteral("Paper 1001")}, {1002, QStringLiteral("Live 1002")},
                            {1003, QStringLiteral("DEMO1001 PAPER")},
                            {1004, QStringLiteral("DEMO1001 PAPER TRADING ACCOUNT OF THE FIRST DESK")},
                            {1005, QStringLiteral("MASTER1002 PAPER PUB")}});
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QmlErrorGuard::watch(engine);
        // Context names are set before the test document loads, so its bindings find them on first
        // evaluation. The engine does not take ownership; the objects are members of Setup, which
        // outlives each engine.
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), &m_hub);
        engine->rootContext()->setContextProperty(QStringLiteral("tntrading"), &m_trading);
        engine->rootContext()->setContextProperty(QStringLiteral("modelAccList"), &m_accounts);
        engine->rootContext()->setContextProperty(QStringLiteral("colorDialogModel"), &m_colors);
    }

private:
    FakeHub m_hub;
    FakeTrading m_trading;
    TnIdNameModel m_accounts;
    // Gets no rows here; it is there so that the name `colorDialogModel` resolves in QML.
    TnIdNameModel m_colors;
};

// Expands to main(), which creates Setup first and then runs the QML tests. The .moc include after
// it is needed because the Q_OBJECT classes are declared in a .cpp file.
QUICK_TEST_MAIN_WITH_SETUP(tst_domview, Setup)

#include "tst_domview.moc"
