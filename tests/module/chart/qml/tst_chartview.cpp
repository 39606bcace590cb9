// Qt Quick Test runner of the chart window view. The set-up puts recording fakes of the
// data hub and the trading engine into the engine as `tndata` and `tntrading`; the hub hands
// the window a recording fake of its controller (`winCtrl`) that holds the real contract,
// settings and trading list models.
#include "market/symbolinfoitem.h"
#include "../../../bracketmap.h"
#include "tradingmodels/accposmodel.h"
#include "tradingmodels/dealmodel.h"
#include "tradingmodels/masterslavemodel.h"
#include "tradingmodels/ordermodel.h"
#include "trading/orderparamsave.h"
#include "trading/orderwords.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"
#include "models/combobarlistmodel.h"
#include "models/tnidnamemodel.h"
#include "app/tnqmltype.h"
#include "trading/tntrading.h"
#include "qmlerrorguard.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQuickTest/quicktest.h>

namespace {

// Joins the arguments with commas inside brackets: setAccSym with 1001, 5 and 501 becomes
// "setAccSym(1001,5,501)", and a call without arguments keeps its empty brackets, as in
// "cancelAll()".
QString callText(const QString &name, const QVariantList &args = {})
{
    QStringList parts;
    // QVariant::toString writes a bool as "true" or "false". Texts go in as they are, without
    // quotes or escapes, so an empty text leaves nothing between its commas.
    for (const QVariant &arg : args)
        parts << arg.toString();
    return name + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The chart trading settings the view copies, with values a test can tell apart.
class TradingProp : public TnBaseProp
{
public:
    // Fills the inherited maps directly, since nobody listens during construction. Later changes
    // go through setBool instead, in setTradingBool() and resetTrading().
    TradingProp()
    {
        // HideBalance, HideClosePL and HideTriggerButtons are written again by resetTrading() with
        // these same values. Change both places together, or the state before and after a reset
        // will differ.
        bools.insert(QStringLiteral("ViewOk"), true);
        bools.insert(QStringLiteral("AutoCloseFail"), false);
        bools.insert(QStringLiteral("HideBalance"), true);
        bools.insert(QStringLiteral("HideClosePL"), false);
        bools.insert(QStringLiteral("HideOpenPL"), true);
        bools.insert(QStringLiteral("HideTriggerButtons"), false);
        ints.insert(QStringLiteral("PosFontSize"), 20);
        // The two arrays run in parallel: index 0 pairs PositionBuy with #00ff00 and index 6 pairs
        // OrderSell with #ff00ff. A new colour needs an entry in both arrays and a higher loop
        // bound.
        const char *colorKeys[] = {"PositionBuy", "PositionSell", "PositionFlat", "PositivePL",
                                   "NegativePL", "OrderBuy", "OrderSell"};
        const char *colorValues[] = {"#00ff00", "#ff0000", "#808080", "#00c000", "#c00000",
                                     "#0000ff", "#ff00ff"};
        for (int i = 0; i < 7; ++i)
            colors.insert(QLatin1String(colorKeys[i]), QLatin1String(colorValues[i]));
    }
};

// The chart window controller as its view sees it; every call is recorded.
class FakeChart : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(QObject *p_Contracts READ contracts CONSTANT)
    Q_PROPERTY(QObject *p_2Contracts READ contracts2 CONSTANT)
    Q_PROPERTY(QObject *p_TradingSettings READ tradingSettings CONSTANT)
    Q_PROPERTY(QObject *p_Settings READ settings CONSTANT)
    Q_PROPERTY(QObject *p_OrderModel READ orderModel CONSTANT)
    Q_PROPERTY(QObject *p_DealModel READ dealModel CONSTANT)
    Q_PROPERTY(QObject *p_MasterSlaveModel READ masterSlaveModel CONSTANT)
    Q_PROPERTY(QObject *p_comboList READ comboList CONSTANT)
    Q_PROPERTY(bool p_view_orders MEMBER m_viewOrders NOTIFY viewPanelChanged)
    Q_PROPERTY(bool p_view_trades MEMBER m_viewTrades NOTIFY viewPanelChanged)
    Q_PROPERTY(bool p_view_open_pos MEMBER m_viewPos NOTIFY viewPanelChanged)
    Q_PROPERTY(bool p_view_slave_acc MEMBER m_viewSlave NOTIFY viewPanelChanged)
    Q_PROPERTY(bool p_view_draw_tool MEMBER m_viewDrawTool NOTIFY viewDrawToolChanged)
    Q_PROPERTY(int p_DrawType MEMBER m_drawType NOTIFY drawTypeChanged)
    Q_PROPERTY(QColor p_DrawColor READ drawColor WRITE setDrawColor NOTIFY drawColorChanged)
    // Written into the window at completion when set: a saved place, as the window base does.
    Q_PROPERTY(QRect restoredGeometry MEMBER m_restored NOTIFY restoredGeometryChanged)
    Q_PROPERTY(QObject *p_orderBracket READ orderBracket CONSTANT)

public:
    // The parent matters for ownership: FakeHub::winCtrlByObjName() returns this object from an
    // invokable, and the QML engine would take over, and might garbage collect, a returned QObject
    // that has no parent.
    explicit FakeChart(QObject *parent) : QObject(parent)
    {
        m_settings.createChartProp();
        // The contract rows are filled once and reset() leaves them alone. Ids of the first list
        // (501, 502) and of the second (601, 602) don't overlap, so a recorded id tells which list
        // it was picked from. The first list also has a row "-" with id 0; the second has none.
        m_contracts.addItem({0, QStringLiteral("-")});
        m_contracts.addItem({501, QStringLiteral("ESM4")});
        m_contracts.addItem({502, QStringLiteral("ESU4")});
        m_contracts2.addItem({601, QStringLiteral("NQM4")});
        m_contracts2.addItem({602, QStringLiteral("NQU4")});
    }

    QStringList calls() const { return m_calls; }
    // These getters return addresses of members, so the objects live as long as the controller.
    // The properties are CONSTANT: a view keeps the same pointer, and later changes reach it
    // through the signals of the object itself.
    QObject *contracts() { return &m_contracts; }
    QObject *contracts2() { return &m_contracts2; }
    QObject *tradingSettings() { return &m_trading; }
    QObject *settings() { return &m_settings; }
    QObject *orderModel() { return &m_orders; }
    QObject *dealModel() { return &m_deals; }
    QObject *masterSlaveModel() { return &m_slaves; }
    QObject *comboList() { return &m_combo; }

    // Puts the view state and the row lists back to their defaults. Fields are changed first and
    // signals sent last, so a binding that runs on one of the signals already reads the full new
    // state. The bracket and the trading settings are left to resetTrading().
    Q_INVOKABLE void reset()
    {
        m_calls.clear();
        m_restored = QRect();
        m_viewOrders = m_viewTrades = m_viewPos = m_viewSlave = true;
        m_viewDrawTool = false;
        m_drawType = 0;
        // Set through the field, because setDrawColor() would add an entry to the call list that
        // was just emptied.
        m_drawColor = QColor(QStringLiteral("#FF8040"));
        m_orders.clear();
        m_deals.clear();
        m_slaves.reset({});
        m_combo.fromJson("[]");
        emit viewPanelChanged();
        emit viewDrawToolChanged();
        emit drawTypeChanged();
        emit drawColorChanged();
        emit callsChanged();
    }
    QColor drawColor() const { return m_drawColor; }
    // Runs for a write to p_DrawColor from QML and records it even when the colour is unchanged.
    // QColor::name() gives lower case #rrggbb without alpha, so "#FF8040" is recorded as
    // "p_DrawColor(#ff8040)".
    void setDrawColor(const QColor &c)
    {
        m_drawColor = c;
        record(QStringLiteral("p_DrawColor"), {c.name()});
        emit drawColorChanged();
    }
    Q_INVOKABLE void drawToolSetup(int val) { record(QStringLiteral("drawToolSetup"), {val}); }
    // Drops the recorded calls but keeps flags, rows and colour, unlike reset(). Useful after the
    // window has been created, when only the calls that follow are of interest.
    Q_INVOKABLE void clearCalls()
    {
        m_calls.clear();
        emit callsChanged();
    }
    // The four overlay list flags at once.
    Q_INVOKABLE void setViewPanels(bool orders, bool trades, bool pos, bool slaves)
    {
        // The flags share one notify signal. Writing the fields and then signalling once spares
        // the view the mixed states it would see if the properties were set one by one.
        m_viewOrders = orders;
        m_viewTrades = trades;
        m_viewPos = pos;
        m_viewSlave = slaves;
        emit viewPanelChanged();
    }
    // n rows in the working orders ("orders"), trades ("trades") or slave accounts ("slaves").
    Q_INVOKABLE void setRows(const QString &list, int n)
    {
        // Each branch replaces the rows of its own list and leaves the other two alone. With n = 0
        // the list ends up empty; a list name that matches none of the three changes nothing.
        if (list == QLatin1String("orders")) {
            m_orders.clear();
            for (int i = 0; i < n; ++i) {
                OrderItem item;
                // Sizes count up from 1, so n = 3 gives orders of size 1, 2 and 3, which lets a
                // test tell the rows apart.
                item.size = i + 1;
                m_orders.addRow(item);
            }
        } else if (list == QLatin1String("trades")) {
            m_deals.clear();
            for (int i = 0; i < n; ++i) {
                DealItem deal;
                // Ids run from 1 to n while the date is the same fixed UTC moment for each trade,
                // so the result doesn't depend on the clock or time zone of the machine.
                deal.id = i + 1;
                deal.date = QDateTime(QDate(2024, 3, 15), QTime(10, 0), Qt::UTC);
                m_deals.insertDeal(deal);
            }
        } else if (list == QLatin1String("slaves")) {
            QList<MasterSlaveItem> rows;
            for (int i = 0; i < n; ++i) {
                MasterSlaveItem item;
                // Account ids start at 10: n = 2 gives accounts 10 and 11. The rows are gathered
                // first and handed over in a single reset.
                item.accId = i + 10;
                rows.append(item);
            }
            m_slaves.reset(rows);
        }
    }

    // Rows with texts for the overlay lists: an order of a side and type with its texts.
    Q_INVOKABLE void addOrderRow(int side, int type, const QString &typeText, const QString &price,
                                 const QString &size)
    {
        // Adds to the rows already present, so several calls build a mixed list; reset() or
        // setRows("orders", 0) empties it. The texts are taken from the caller unchecked against
        // the numbers: item.size stays 1 whatever the size text says.
        OrderItem item;
        item.side = side;
        item.type = type;
        item.typeText = typeText;
        item.size = 1;
        item.priceText = price;
        item.sizeText = size;
        item.dateText = QStringLiteral("10:00:00");
        m_orders.addRow(item);
    }
    // Two slave accounts: one copying without a position (multiplier 0.5), one off and short 3.
    Q_INVOKABLE void setSlaveRows()
    {
        MasterSlaveItem a;
        a.accId = 10;
        a.accName = QStringLiteral("Slave A");
        a.state = 1;
        a.coeff = 0.5;
        MasterSlaveItem b;
        b.accId = 11;
        b.accName = QStringLiteral("Slave B");
        b.coeff = 2;
        // The sign is held only by openPos; the text carries the bare amount, so -3 goes with "3".
        // setSlaveRow() keeps the same rule.
        b.openPos = -3;
        b.openPosText = QStringLiteral("3");
        b.openPLText = QStringLiteral("-$12.50");
        // Replaces all slave rows, as setSlaveRow() and setRows("slaves", n) do, so the last of
        // these calls decides what the list shows.
        m_slaves.reset({a, b});
    }
    // One slave account with a position and its open P&L text (none with pos 0).
    Q_INVOKABLE void setSlaveRow(int pos, const QString &plText)
    {
        MasterSlaveItem a;
        a.accId = 12;
        a.accName = QStringLiteral("Slave C");
        a.state = 1;
        a.coeff = 1;
        a.openPos = pos;
        // A short position loses its sign in the text: pos = -4 gives openPos -4 and the text "4",
        // and pos = 0 gives "0".
        a.openPosText = QString::number(qAbs(pos));
        a.openPLText = plText;
        m_slaves.reset({a});
    }
    // Combo rows from JSON records ("date" dd/MM/yyyy, "state", "color"), each with its
    // date text as the controller makes it.
    Q_INVOKABLE void setComboRows(const QString &json, const QStringList &texts)
    {
        // The records have to be parsed first, because the texts are then matched to the resulting
        // rows by index.
        m_combo.fromJson(json.toUtf8());
        for (int i = 0; i < m_combo.rows.size(); ++i) {
            // QStringList::value() returns an empty string past the end, so with fewer texts than
            // rows the remaining rows get an empty date text.
            m_combo.rows[i].dateText = texts.value(i);
            // The text was written straight into the row storage, which signals nothing by itself;
            // this call is what announces the changed row.
            m_combo.updateRow(i);
        }
    }
    // The recording methods carry nothing out: changeComboState(2) logs the request but leaves the
    // state of row 2 as it was. A test that needs the outcome has to set it up itself, for example
    // with setComboRows().
    Q_INVOKABLE void changeComboState(int row) { record(QStringLiteral("changeComboState"), {row}); }
    Q_INVOKABLE void editComboList() { record(QStringLiteral("editComboList")); }
    Q_INVOKABLE void comboAutoRange() { record(QStringLiteral("comboAutoRange")); }
    Q_INVOKABLE void comboChangeDate(bool date, bool color)
    {
        record(QStringLiteral("comboChangeDate"), {date, color});
    }
    // The index is logged as the view passed it, with no range check, and the order row stays in
    // the model.
    Q_INVOKABLE void orderCancel(int index) { record(QStringLiteral("orderCancel"), {index}); }
    Q_INVOKABLE void moveToTrade(int index) { record(QStringLiteral("moveToTrade"), {index}); }
    Q_INVOKABLE void setAccSym(int acc, int base, int sym)
    {
        record(QStringLiteral("setAccSym"), {acc, base, sym});
    }
    Q_INVOKABLE void setSlaveState(int acc, int state, const QString &coeff)
    {
        record(QStringLiteral("setSlaveState"), {acc, state, coeff});
    }

    Q_INVOKABLE QString getShortName() const { return QStringLiteral("CH"); }
    Q_INVOKABLE QString getViewName() const { return QStringLiteral("Chart"); }
    Q_INVOKABLE void qmlCompleated(QObject *win)
    {
        // A default QRect is invalid, so after reset() the window keeps its own place and size. To
        // test a restored place, restoredGeometry has to be set before the window completes, as it
        // is read only here.
        if (m_restored.isValid() && win) {
            win->setProperty("x", m_restored.x());
            win->setProperty("y", m_restored.y());
            win->setProperty("width", m_restored.width());
            win->setProperty("height", m_restored.height());
            // Set after position and size, so a handler reacting to this property finds the
            // complete geometry in place.
            win->setProperty("geometryRestored", true);
        }
        record(QStringLiteral("qmlCompleated"));
    }
    // Empty bodies give the view something to call: without the methods QML would raise a
    // TypeError. Since they record nothing, such calls don't appear in the list a test compares.
    Q_INVOKABLE void qmlDestroyed() {}
    Q_INVOKABLE void setScaleFactor(double) {}
    Q_INVOKABLE void winActivate() {}
    Q_INVOKABLE void setWinVisibility(int) {}
    Q_INVOKABLE void loadingCancel() {}
    Q_INVOKABLE void questionDialogResultBase(const QString &, bool) {}
    Q_INVOKABLE void inputDialogResultBase(const QString &, bool, const QString &) {}
    // The default value lets QML call this with two or three arguments. The third is not recorded,
    // so both forms leave the same entry.
    Q_INVOKABLE void setupMenuProc(const QString &action, const QString &base, int = 0)
    {
        record(QStringLiteral("setupMenuProc"), {action, base});
    }

    // From here on the setters only log the value. No property changes in response, so whatever
    // the view shows afterwards comes from its own state.
    Q_INVOKABLE void setTrading(bool v) { record(QStringLiteral("setTrading"), {v}); }
    Q_INVOKABLE void setChartType(int v) { record(QStringLiteral("setChartType"), {v}); }
    Q_INVOKABLE void setTF(int v, const QString &name) { record(QStringLiteral("setTF"), {v, name}); }
    Q_INVOKABLE void setRange(int v) { record(QStringLiteral("setRange"), {v}); }
    Q_INVOKABLE void setReverseVolat(int v) { record(QStringLiteral("setReverseVolat"), {v}); }
    Q_INVOKABLE void setReverseModel(int v) { record(QStringLiteral("setReverseModel"), {v}); }
    Q_INVOKABLE void setTF2(int v) { record(QStringLiteral("setTF2"), {v}); }
    Q_INVOKABLE void setChartKind(int v) { record(QStringLiteral("setChartKind"), {v}); }
    Q_INVOKABLE void setBarType(int v) { record(QStringLiteral("setBarType"), {v}); }
    Q_INVOKABLE void setClusterType1(int v) { record(QStringLiteral("setClusterType1"), {v}); }
    Q_INVOKABLE void setClusterType2(int v) { record(QStringLiteral("setClusterType2"), {v}); }
    Q_INVOKABLE void setBox1(int v) { record(QStringLiteral("setBox1"), {v}); }
    Q_INVOKABLE void setBox2(int v) { record(QStringLiteral("setBox2"), {v}); }
    Q_INVOKABLE void setComboTf(int v) { record(QStringLiteral("setComboTf"), {v}); }
    Q_INVOKABLE void setClassicTf(int v) { record(QStringLiteral("setClassicTf"), {v}); }
    Q_INVOKABLE void setLineType(int v) { record(QStringLiteral("setLineType"), {v}); }
    // Besides recording, returns a text the view can show: v = 3 gives "0.75" here and "1.50" from
    // setTick2Size(). The different factors reveal which of the two was asked. QString::number()
    // ignores the default locale, so the decimal sign stays a point even after setDefaultLocale().
    Q_INVOKABLE QString setTickSize(int v)
    {
        record(QStringLiteral("setTickSize"), {v});
        return QString::number(0.25 * v, 'f', 2);
    }
    Q_INVOKABLE QString setTick2Size(int v)
    {
        record(QStringLiteral("setTick2Size"), {v});
        return QString::number(0.5 * v, 'f', 2);
    }
    Q_INVOKABLE void onSelectContract(int v) { record(QStringLiteral("onSelectContract"), {v}); }
    Q_INVOKABLE void onSelect2Contract(int v) { record(QStringLiteral("onSelect2Contract"), {v}); }
    Q_INVOKABLE void clearData() { record(QStringLiteral("clearData")); }
    Q_INVOKABLE void onApplyClick() { record(QStringLiteral("onApplyClick")); }
    Q_INVOKABLE void setViewDoM(bool v) { record(QStringLiteral("setViewDoM"), {v}); }
    Q_INVOKABLE void setHiddenTicks(bool v) { record(QStringLiteral("setHiddenTicks"), {v}); }
    Q_INVOKABLE void setUserLines(bool v) { record(QStringLiteral("setUserLines"), {v}); }
    Q_INVOKABLE void setLineTime(bool v) { record(QStringLiteral("setLineTime"), {v}); }
    Q_INVOKABLE void set2ndChart(bool v) { record(QStringLiteral("set2ndChart"), {v}); }
    Q_INVOKABLE void setComboChart(bool v) { record(QStringLiteral("setComboChart"), {v}); }
    Q_INVOKABLE void setComboMergePrice(bool v) { record(QStringLiteral("setComboMergePrice"), {v}); }
    Q_INVOKABLE void addBrackets() { record(QStringLiteral("addBrackets")); }

    // Trading: the bracket, the trading settings and the order calls.
    QObject *orderBracket() { return &m_bracket; }
    // Kept apart from reset(), which touches neither the bracket nor these settings; a test that
    // changes both kinds of state needs both calls. Of the settings only the three keys below are
    // restored.
    Q_INVOKABLE void resetTrading()
    {
        // A default OrderParam takes the place of whatever setBracket() put in before.
        m_bracket.setParam(OrderParam());
        m_trading.setBool(QStringLiteral("HideBalance"), true);
        m_trading.setBool(QStringLiteral("HideClosePL"), false);
        m_trading.setBool(QStringLiteral("HideTriggerButtons"), false);
    }
    Q_INVOKABLE void setTradingBool(const QString &key, bool value) { m_trading.setBool(key, value); }
    Q_INVOKABLE void setBracket(const QVariantMap &v)
    {
        // The parameter is built from this map alone, so a call replaces the bracket as a whole
        // and doesn't merge with the values of an earlier one.
        m_bracket.setParam(bracketFromMap(v));
    }
    Q_INVOKABLE void onSelectAccount(int id) { record(QStringLiteral("onSelectAccount"), {id}); }
    // Leaves the position rows untouched. They belong to FakeTrading and change only through its
    // setPosRows().
    Q_INVOKABLE void marketOrder(int side, int size)
    {
        record(QStringLiteral("marketOrder"), {side, size});
    }
    Q_INVOKABLE void cancelAll() { record(QStringLiteral("cancelAll")); }
    Q_INVOKABLE void tradeOut() { record(QStringLiteral("tradeOut")); }
    Q_INVOKABLE void tradeOutAll() { record(QStringLiteral("tradeOutAll")); }
    Q_INVOKABLE void setBracketState(int v) { record(QStringLiteral("setBracketState"), {v}); }
    Q_INVOKABLE void setupBrackets() { record(QStringLiteral("setupBrackets")); }
    Q_INVOKABLE void setPreviewOrderParam(int side, bool show)
    {
        record(QStringLiteral("setPreviewOrderParam"), {side, show});
    }
    Q_INVOKABLE void setTickSizeX(int v) { record(QStringLiteral("setTickSizeX"), {v}); }
    Q_INVOKABLE void heatmapSwich() { record(QStringLiteral("heatmapSwich")); }
    Q_INVOKABLE void contextMenuProc(const QString &action, const QString &base)
    {
        record(QStringLiteral("contextMenuProc"), {action, base});
    }

signals:
    void callsChanged();
    void viewPanelChanged();
    void viewDrawToolChanged();
    void drawTypeChanged();
    void drawColorChanged();
    void restoredGeometryChanged();

private:
    // Appends before signalling, so a binding on calls sees the new entry at once. Repeated calls
    // are each kept, in the order they came, which makes doubled or misordered calls visible.
    void record(const QString &name, const QVariantList &args = {})
    {
        m_calls << callText(name, args);
        emit callsChanged();
    }

    QStringList m_calls;
    QRect m_restored;
    TnIdNameModel m_contracts;
    TnIdNameModel m_contracts2;
    TradingProp m_trading;
    TnBaseProp m_settings;
    OrderModel m_orders;
    DealModel m_deals;
    MasterSlaveModel m_slaves;
    ComboBarListModel m_combo;
    OrderParamSave m_bracket;
    // These starting values are repeated in reset(). Keep the two in step, or a test that runs
    // before the first reset starts from a different state than the later ones.
    bool m_viewOrders = true;
    bool m_viewTrades = true;
    bool m_viewPos = true;
    bool m_viewSlave = true;
    bool m_viewDrawTool = false;
    int m_drawType = 0;
    QColor m_drawColor{QStringLiteral("#FF8040")};
};

// Mixes a fake with real parts: the position rows are whatever a test sets, while bracket
// templates, ratio and order size texts are worked out by real trading code. It keeps no call
// list; order calls are logged by the chart controller.
class FakeTrading : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *p_PosModel READ posModel CONSTANT)
    Q_PROPERTY(QObject *p_SizeHist READ sizeHist CONSTANT)
    // The bracket dialog's template list and ratio come from a real engine.
    Q_PROPERTY(QObject *p_BracketTemplate READ bracketTemplates CONSTANT)
    Q_PROPERTY(QObject *p_calcBracketRatio READ bracketRatio CONSTANT)

public:
    QObject *posModel() { return &m_pos; }
    QObject *sizeHist() { return &m_sizeHist; }
    QObject *bracketTemplates() { return m_engine.bracketTemplatesModel(); }
    QObject *bracketRatio() { return m_engine.bracketRatio(); }
    Q_INVOKABLE QString getBracketRatio() const { return m_engine.getBracketRatio(); }
    // Passes the volume and multiplier to OrderWords instead of imitating the calculation, so the
    // view gets the text of the real rule.
    Q_INVOKABLE QString getRealOrderSize(int vol, double coeff) const
    {
        return OrderWords::realOrderSize(vol, coeff);
    }
    // Replaces all position rows with n new ones whose symId runs from 1 to n. With the default
    // empty name the rows carry little more than that id, enough for tests that only count them; a
    // given name is shared by each row.
    Q_INVOKABLE void setPosRows(int n, const QString &accName = QString())
    {
        QList<AccPosItem> rows;
        for (int i = 0; i < n; ++i) {
            AccPosItem item;
            item.symId = i + 1;
            item.accName = accName;
            // A named row shows its texts: they need the instrument's details.
            if (!accName.isEmpty()) {
                // All named rows point to the one m_sym member, so they share its instrument
                // details, although their symId values differ.
                item.symbol = &m_sym;
                item.symName = QStringLiteral("ES(DEC26)");
                item.size = 1;
            }
            rows.append(item);
        }
        m_pos.reset(rows);
    }

private:
    AccPosModel m_pos;
    SymbolInfoItem m_sym;
    TnIdNameModel m_sizeHist;
    TnTrading m_engine;
};

// Gives the window its controller and fixed answers for dates and searches, and passes text
// conversions to the static functions of the real TnData. Its call list is separate from that of
// the chart: symbol selection is logged here, chart and order actions there.
class FakeHub : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *chart READ chart CONSTANT)
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(QObject *p_hotkey_chart READ hotkeyChart CONSTANT)

public:
    // Loads the default keys at construction, so they are present even before a test calls
    // resetHotkeys().
    FakeHub() { resetHotkeys(); }
    QObject *chart() { return &m_chart; }
    QStringList calls() const { return m_calls; }
    // Clears both call lists and resets the chart. Hotkeys, default locale and trading state are
    // kept; resetHotkeys() and FakeChart::resetTrading() handle those.
    Q_INVOKABLE void reset()
    {
        m_calls.clear();
        m_chart.reset();
        emit callsChanged();
    }

    // Only the prefix is compared, so "Chart_1" and "Chart_2" get the same controller and would
    // share its state and call list. A name without the prefix gets null.
    Q_INVOKABLE QObject *winCtrlByObjName(const QString &name)
    {
        return name.startsWith(QLatin1String("Chart_")) ? &m_chart : nullptr;
    }
    Q_INVOKABLE void setActiveWin(const QString &) {}
    // The symbol field's search: nothing matches here.
    Q_INVOKABLE QVariantList searchSymbols(const QString &, const QList<int> &, bool, bool,
                                           bool) const
    {
        return {};
    }
    Q_INVOKABLE void destroyPage(const QString &) {}
    Q_INVOKABLE void closeRequest(QObject *) {}
    // Fixed dates keep results independent of the day the tests run. UTC and local date agree, so
    // no test meets a day change between them, and both match the date of the trades made by
    // FakeChart::setRows().
    Q_INVOKABLE QDate utcDate() const { return QDate(2024, 3, 15); }
    Q_INVOKABLE QDate localDate() const { return QDate(2024, 3, 15); }
    Q_INVOKABLE int timeStrToMinId(const QString &val) const { return TnData::timeStrToMinId(val); }
    Q_INVOKABLE QString timeFrameToStr(int val) const { return TnData::timeFrameToStr(val); }
    // QML picks between the two overloads by the number of arguments. The entry shows which one
    // ran: four values here, as in "onSelectSymbol(501,1001,Chart_1,0)", and three in the other.
    Q_INVOKABLE void onSelectSymbol(int id, int acc, const QString &objName, int param)
    {
        record(QStringLiteral("onSelectSymbol"), {id, acc, objName, param});
    }
    Q_INVOKABLE void onSelectSymbol(int id, int acc, const QString &objName)
    {
        record(QStringLiteral("onSelectSymbol"), {id, acc, objName});
    }

    // The chart hotkey set with its default keys.
    QObject *hotkeyChart() { return &m_hotkeys; }
    // Writes each listed key, with empty text where there is no shortcut, so that a sequence given
    // to one of them by setHotkey() is undone. A key outside the table is not touched.
    Q_INVOKABLE void resetHotkeys()
    {
        const char *const keys[][2] = {
            {"TradingMode", "Ctrl+T"}, {"ContrSpec", "Alt+I"}, {"HidePOC", ""}, {"VWAP", ""},
            {"BizEdoru", ""}, {"Heatmap", ""}, {"TradingPanelAllSH", ""}, {"AutoBuy", "Alt+B"},
            {"AutoSell", "Alt+S"}, {"BuyTrigger", ""}, {"SellTrigger", ""},
            {"BuyMarket", "Ctrl+B"}, {"SellMarket", "Ctrl+S"}, {"BuyBestBid", "Ctrl+I"},
            {"SellBestAsk", "Ctrl+E"}, {"CancelAll", "Alt+C"}, {"TradeOut", "Alt+T"},
            {"TradeOutAll", "Alt+A"}, {"MoveStopBreakeven", ""}, {"IncSize", "+"},
            {"DecSize", "-"}, {"BracketsOn", ""}, {"BracketsOff", ""}, {"IncTick2", ""},
            {"DecTick2", ""}, {"IncTick10", ""}, {"DecTick10", ""}};
        // The loop takes its length from the table, so adding a pair needs no other change here.
        for (const auto &k : keys)
            m_hotkeys.setString(QLatin1String(k[0]), QLatin1String(k[1]));
        // The default locale is shared by the whole process and would carry over into later tests,
        // so it is put back here after setDefaultLocale().
        QLocale::setDefault(QLocale::c());
    }
    Q_INVOKABLE void setHotkey(const QString &key, const QString &seq)
    {
        m_hotkeys.setString(key, seq);
    }
    Q_INVOKABLE QString getHotkeyString(const QString &val) const
    {
        return TnData::getHotkeyString(val);
    }
    // An empty list for whatever account is asked, so no exchanges are ever reported to the view.
    Q_INVOKABLE QList<int> getAccountExch(int) const { return {}; }
    // The default locale, which Qt.locale() gives the view.
    Q_INVOKABLE void setDefaultLocale(const QString &name) { QLocale::setDefault(QLocale(name)); }

signals:
    void callsChanged();

private:
    void record(const QString &name, const QVariantList &args = {})
    {
        m_calls << callText(name, args);
        emit callsChanged();
    }

    QStringList m_calls;
    // Handing over `this` during construction works because the QObject base of the hub is already
    // built. On destruction the member goes first and leaves the list of children, so the base
    // doesn't delete it a second time.
    FakeChart m_chart{this};
    TnBaseProp m_hotkeys;
};

} // namespace

// Qt Quick Test finds the slots below by name through the meta-object, so their names and
// signatures must stay as they are. The object, with its fakes, is built before the application
// exists; whatever needs a running QGuiApplication belongs in applicationAvailable(), not in the
// constructor or the members.
class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        // Has to be set before the application object is created, as Qt reads it then. With
        // scaling off, the measured sizes don't depend on the display settings of the machine.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        // Sends the paths given by QStandardPaths to test locations, away from the real settings
        // and data of the user.
        QStandardPaths::setTestModeEnabled(true);
    }

public slots:
    void applicationAvailable()
    {
        // Loading fonts requires the application object, hence this slot. The files are registered
        // before setFont() so that the name "Roboto" can resolve to the bundled font instead of a
        // substitute.
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/OCRAEXTK.TTF"));
        QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
        // The types must be known before any QML that uses them is loaded.
        TnQmlType::registerQmlTypes();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QmlErrorGuard::watch(engine);
        // Context properties have to be in place before the test QML loads, since its bindings
        // look the names up then. The engine doesn't take ownership of objects set this way; they
        // remain members of this set-up object.
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), &m_hub);
        engine->rootContext()->setContextProperty(QStringLiteral("tntrading"), &m_trading);
        m_colors.setRows({{0, QStringLiteral("#ff0000")}, {1, QStringLiteral("#00ff00")},
                          {2, QStringLiteral("#0000ff")}, {3, QStringLiteral("#ffff00")}});
        engine->rootContext()->setContextProperty(QStringLiteral("colorDialogModel"), &m_colors);
        // A null QDateTime arrives in QML as an invalid date, giving the view a ready value for
        // "no date".
        engine->rootContext()->setContextProperty(QStringLiteral("invalidDate"),
                                                  QVariant(QDateTime()));
        // The account ids differ from the slave account ids 10 to 12 used by the chart fake, so a
        // recorded id shows which list it came from.
        m_accounts.setRows({{1001, QStringLiteral("Paper 1001")}, {1002, QStringLiteral("Live 1002")}});
        engine->rootContext()->setContextProperty(QStringLiteral("modelAccList"), &m_accounts);
    }

private:
    FakeHub m_hub;
    FakeTrading m_trading;
    TnIdNameModel m_colors;
    TnIdNameModel m_accounts;
};

// Expands to main(), which builds Setup and then runs the tests. The .moc include after it is
// needed because the Q_OBJECT classes are defined in a source file, not in a header.
QUICK_TEST_MAIN_WITH_SETUP(tst_chartview, Setup)

#include "tst_chartview.moc"
