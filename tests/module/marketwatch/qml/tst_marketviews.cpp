// Qt Quick Test runner of the market window views. The set-up puts a recording fake of the
// data hub into the engine as `tndata`; it hands each window document a recording fake of
// its controller (`winCtrl`) that holds real list, header and settings models.
#include "httpprobe.h"
#include "module/allprices/allpricesheader.h"
#include "module/allprices/allpricesmodel.h"
#include "module/marketwatch/marketwatchheader.h"
#include "module/marketwatch/mwsymbollist.h"
#include "settings/tnbaseprop.h"
#include "models/tnidnamemodel.h"
#include "app/tnqmltype.h"
#include "settings/tnsetupmodel.h"
#include "qmlerrorguard.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSet>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QtQuickTest/quicktest.h>

namespace {

// Runs the QML tests of the market views against fakes that stand where the application's hub and
// controllers would. Setup owns one FakeHub, which owns two FakeMarketWatch objects and one
// FakeAllPrices, and winCtrlByObjName() picks one of them by window name. A recorded call from a
// view becomes text through callText(), is appended to `calls`, and callsChanged tells QML to read
// the list again. The fill methods load real models with known rows for the views to show. The
// fakes live as long as Setup, so calls, rows and toggled links carry over until a test resets
// them.
QString callText(const QString &name, const QVariantList &args = {})
{
    QStringList parts;
    for (const QVariant &arg : args)
        parts << arg.toString();
    // Arguments are joined as plain text without quoting: callText("viewChart", {true, false})
    // gives "viewChart(true,false)", and a call without arguments gives "copyPocLine()".
    return name + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The Market Watch controller as its view sees it; every call is recorded.
class FakeMarketWatch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(QObject *p_SymbolList READ symbolList CONSTANT)
    Q_PROPERTY(QObject *p_HeaderModel READ headerModel CONSTANT)
    Q_PROPERTY(QObject *p_PropertyList READ propertyList CONSTANT)
    Q_PROPERTY(QObject *p_Contracts READ contractsModel CONSTANT)
    Q_PROPERTY(QObject *p_setupMenu READ setupMenu CONSTANT)
    Q_PROPERTY(QObject *p_contextMenu READ contextMenu CONSTANT)
    Q_PROPERTY(QObject *p_layoutMenu READ layoutMenu CONSTANT)

public:
    // With a parent, so that QML never takes it over when a call returns it.
    FakeMarketWatch(bool isMain, QObject *parent) : QObject(parent), m_isMain(isMain)
    {
        // The property set is filled in the constructor, before QML can reach it through the
        // CONSTANT property p_PropertyList.
        m_prop.createMarketWatchProp();
    }

    QStringList calls() const { return m_calls; }
    // Hands out the address of a member, here and in the getters below. The address never changes,
    // which is what lets the properties be CONSTANT; changes reach the view through the signals of
    // the model itself.
    QObject *symbolList() { return &m_list; }
    QObject *headerModel() { return &m_header; }
    QObject *propertyList() { return &m_prop; }
    QObject *contractsModel() { return &m_contracts; }
    QObject *setupMenu() { return &m_setup; }
    QObject *contextMenu() { return &m_context; }
    QObject *layoutMenu() { return &m_layout; }

    // Clears the record and nothing else. Rows, the Time column width, the remembered window and
    // the linked window ids stay as the last test left them.
    Q_INVOKABLE void reset()
    {
        m_calls.clear();
        emit callsChanged();
    }
    // A caption row, an instrument row with every flag set, and a plain one.
    Q_INVOKABLE void fillRows()
    {
        // Undoes a width left by fillWithTimeWidth(), so the result does not depend on which test
        // ran before.
        m_timeWidth = 80;
        m_list.clearRows();
        // The caption carries a name and nothing else; its id and flags keep the defaults of
        // MWSymbolRow.
        MWSymbolRow caption;
        caption.name = QStringLiteral("EUREX");
        m_list.appendRow(caption);
        MWSymbolRow up;
        up.id = 4;
        up.name = QStringLiteral("ES");
        up.color = QColor(QStringLiteral("#123456"));
        up.priceText = QStringLiteral("5012.25");
        up.volumeText = QStringLiteral("12,000");
        up.cashText = QStringLiteral("3M");
        up.netChangeText = QStringLiteral("3");
        up.percentChangeText = QStringLiteral("0.06");
        up.lowText = QStringLiteral("5001");
        up.highText = QStringLiteral("5020");
        up.timeText = QStringLiteral("10:11:12");
        // The two sides have opposite signs here (price 1, change -1), so a view that took one for
        // the other would show the wrong state.
        up.priceSide = 1;
        up.chgSide = -1;
        up.newLow = true;
        up.closed = true;
        m_list.appendRow(up);
        // Copied from the row above, so both instruments have the same price, volume and time
        // texts, and differences on screen come from the fields changed below.
        MWSymbolRow flat = up;
        flat.id = 5;
        flat.name = QStringLiteral("NQ");
        // A default QColor is invalid, which stands for a row without a colour of its own.
        flat.color = QColor();
        flat.priceSide = 0;
        flat.chgSide = 1;
        flat.newLow = false;
        flat.newHigh = true;
        flat.closed = false;
        m_list.appendRow(flat);
    }

    // fillRows() with a Time column of the given width.
    Q_INVOKABLE void fillWithTimeWidth(int width)
    {
        // fillRows() puts the width back to 80, so the new width must be set after it. A view that
        // asks for the column size while the rows are being added still gets 80.
        fillRows();
        m_timeWidth = width;
    }
    // New Net Chg and Time texts of the first instrument row, as a tick brings them.
    Q_INVOKABLE void setRowTexts(const QString &netChange, const QString &time)
    {
        // Index 1 is the row after the caption, so fillRows() or fillNamed() must have run first.
        // Writing into `rows` directly tells the view nothing, hence the refreshRow(1) after both
        // texts are in place.
        m_list.rows[1].netChangeText = netChange;
        m_list.rows[1].timeText = time;
        m_list.refreshRow(1);
    }

    // A caption row and a symbol row with the names a layout or server gave.
    Q_INVOKABLE void fillNamed(const QString &captionName, const QString &symbolName)
    {
        // Unlike fillRows(), this leaves the Time column width alone, so a width set earlier still
        // applies.
        m_list.clearRows();
        MWSymbolRow caption;
        caption.name = captionName;
        m_list.appendRow(caption);
        MWSymbolRow row;
        row.id = 4;
        row.name = symbolName;
        row.priceText = QStringLiteral("5012.25");
        m_list.appendRow(row);
    }

    Q_INVOKABLE QString getShortName() const { return QStringLiteral("MW"); }
    Q_INVOKABLE QString getViewName() const { return QStringLiteral("Market Watch"); }
    Q_INVOKABLE bool getIsMain() const { return m_isMain; }
    Q_INVOKABLE void qmlCompleated(QObject *win)
    {
        // Remembered for setupMenuProc(), and stored before the call is recorded, so a
        // callsChanged handler already finds the window in place.
        m_win = win;
        record(QStringLiteral("qmlCompleated"));
    }
    // The empty methods here and below exist because a QML call to a missing method raises a type
    // error. They leave no entry in `calls`.
    Q_INVOKABLE void qmlDestroyed() {}
    Q_INVOKABLE void setScaleFactor(double) {}
    Q_INVOKABLE void winActivate() {}
    // Column 0 is 120 wide, the last column takes the width set by the fill methods, and the
    // others are 80. The call is not recorded, so layout passes do not disturb the list a test
    // compares.
    Q_INVOKABLE int getColSize(int col, const QString &) const
    {
        return col == 0 ? 120 : col == MWSymbolList::kColumns - 1 ? m_timeWidth : 80;
    }
    Q_INVOKABLE void setColSize(int col, int size, const QString &)
    {
        // The new size is recorded but not kept: after setColSize(0, 200, ...) the record ends
        // with "setColSize(0,200)" and getColSize(0, ...) still returns 120.
        record(QStringLiteral("setColSize"), {col, size});
    }
    Q_INVOKABLE void adjustColSize(const QString &) {}
    Q_INVOKABLE void setCurrentRow(int row) { record(QStringLiteral("setCurrentRow"), {row}); }
    Q_INVOKABLE void contextMenuProc(const QString &action, const QString &base)
    {
        record(QStringLiteral("contextMenuProc"), {action, base});
    }
    Q_INVOKABLE void onSelectContract(int id) { record(QStringLiteral("onSelectContract"), {id}); }
    Q_INVOKABLE void setLinkedWinMode(bool on) { record(QStringLiteral("setLinkedWinMode"), {on}); }
    Q_INVOKABLE void viewChart(bool on, bool layout)
    {
        record(QStringLiteral("viewChart"), {on, layout});
    }
    // The defaulted last parameter lets QML call this with two or three arguments; the third does
    // not show in the record.
    Q_INVOKABLE void setupMenuProc(const QString &action, const QString &base, int = 0)
    {
        // Recorded before the window is told to close its alerts, so calls that the closing causes
        // come later in the list. The window pointer is null before qmlCompleated() and after the
        // window is destroyed, and the action is then just recorded.
        record(QStringLiteral("setupMenuProc"), {action, base});
        // As the controller's base stops the window's local alerts.
        if (action == QLatin1String("stop_local_alerts") && m_win)
            QMetaObject::invokeMethod(m_win, "alertDialogClose");
    }
    Q_INVOKABLE void copyPocLine() { record(QStringLiteral("copyPocLine")); }
    Q_INVOKABLE void questionDialogResultBase(const QString &, bool) {}
    Q_INVOKABLE void inputDialogResultBase(const QString &, bool, const QString &) {}
    Q_INVOKABLE void loadingCancel() {}
    Q_INVOKABLE void layoutMenuProc(const QString &action, const QString &name)
    {
        record(QStringLiteral("layoutMenuProc"), {action, name});
    }
    Q_INVOKABLE void selectedRowColor(const QString &color)
    {
        record(QStringLiteral("selectedRowColor"), {color});
    }
    Q_INVOKABLE void selectLinkedWin(const QString &id)
    {
        // A toggle: remove() returns false when the id is absent, and it is then inserted. The
        // first call for an id links it, the second unlinks it. The set changes before the call is
        // recorded, so a callsChanged handler that asks isSelectedLinkedWin() gets the new state.
        if (!m_linked.remove(id))
            m_linked.insert(id);
        record(QStringLiteral("selectLinkedWin"), {id});
    }
    // A plain method without a notify signal, so a QML binding on it is not evaluated again by
    // itself when the set changes.
    Q_INVOKABLE bool isSelectedLinkedWin(const QString &id) const { return m_linked.contains(id); }
    Q_INVOKABLE void fillLayouts()
    {
        // Cleared first, so repeated calls leave the same four entries: a saved layout at index 0,
        // a separator at 1 and the two save actions at 2 and 3.
        m_layout.clear();
        const auto add = [this](const QString &name, const QString &action, int type) {
            SetupItem item;
            item.name = name;
            item.action = action;
            item.type = type;
            m_layout.addItem(item);
        };
        add(QStringLiteral("Morning session"), QStringLiteral("load"), TnSetupModel::ActionType);
        // The separator has neither name nor action; its type alone tells it apart.
        add(QString(), QString(), TnSetupModel::SeparatorType);
        add(QStringLiteral("Save Layout"), QStringLiteral("save"), TnSetupModel::ActionType);
        add(QStringLiteral("Save All Snapshots"), QStringLiteral("save_all_snap"),
            TnSetupModel::ActionType);
    }

signals:
    void callsChanged();

private:
    // Appends first and signals second, because a handler of callsChanged reads the list at once
    // and must find the new entry in it.
    void record(const QString &name, const QVariantList &args = {})
    {
        m_calls << callText(name, args);
        emit callsChanged();
    }

    bool m_isMain;
    int m_timeWidth = 80;
    // The window is not owned here. QPointer turns null when it is destroyed, which
    // setupMenuProc() relies on.
    QPointer<QObject> m_win;
    QStringList m_calls;
    MWSymbolList m_list;
    MarketWatchHeader m_header;
    TnBaseProp m_prop;
    // No method of this class fills the contracts, setup or context models; they give the view
    // something to bind to.
    TnIdNameModel m_contracts;
    TnSetupModel m_setup;
    TnSetupModel m_context;
    TnSetupModel m_layout;
    QSet<QString> m_linked;
};

// The All Prices table as its view sees it: real rows and limit states; "#" cells of a
// coloured row are handed a limit too, which the view must not show.
class FakeAllPricesModel : public AllPricesModel
{
public:
    using AllPricesModel::AllPricesModel;
    // Changes the answer for a single cell and role, row 1 in column 0, and leaves the rest to the
    // real model. Yellow on blue differs from the volume limit of the same row (#ff00ff on
    // #804000), so a "#" cell that showed a limit would be recognised by its colours.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == DataColorRole && index.column() == 0 && index.row() == 1) {
            LimitApplyG g;
            g.isApply = true;
            g.font = QColor(QStringLiteral("#ffff00"));
            g.back = QColor(QStringLiteral("#0000ff"));
            g.border = QColor(QStringLiteral("#0000ff"));
            return QVariant::fromValue(g);
        }
        return AllPricesModel::data(index, role);
    }
};

// The All Prices controller as its view sees it; every call is recorded.
class FakeAllPrices : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(QObject *p_DataModel READ dataModel CONSTANT)
    Q_PROPERTY(QObject *p_HeaderModel READ headerModel CONSTANT)
    Q_PROPERTY(QObject *p_PropertyList READ propertyList CONSTANT)
    Q_PROPERTY(QObject *p_Contracts READ contractsModel CONSTANT)
    Q_PROPERTY(QObject *p_setupMenu READ setupMenu CONSTANT)
    Q_PROPERTY(QObject *p_contextMenu READ contextMenu CONSTANT)

public:
    // The parent matters as it does for FakeMarketWatch: winCtrlByObjName() returns this object
    // from an invokable method, and QML takes ownership of a returned object that has no parent.
    explicit FakeAllPrices(QObject *parent) : QObject(parent) { m_prop.createAllPricesProp(); }

    QStringList calls() const { return m_calls; }
    QObject *dataModel() { return &m_model; }
    QObject *headerModel() { return &m_header; }
    QObject *propertyList() { return &m_prop; }
    QObject *contractsModel() { return &m_contracts; }
    QObject *setupMenu() { return &m_setup; }
    QObject *contextMenu() { return &m_context; }

    Q_INVOKABLE void reset()
    {
        m_calls.clear();
        emit callsChanged();
    }
    // Row 0: deltas -5 and 7; row 1: a volume limit with font, back and border, deltas 0 and
    // -2 with a font limit on the aggressor delta; row 2: empty deltas.
    Q_INVOKABLE void fillRows()
    {
        QList<AllPricesRow> rows;
        // Collects the rows in a local list first, so the model receives them in one setRows()
        // call. The trades text is "3" throughout.
        const auto add = [&rows](const char *price, const char *volume, const char *dt,
                                 const char *da) {
            AllPricesRow r;
            r.priceText = QLatin1String(price);
            r.volumeText = QLatin1String(volume);
            r.tradesText = QStringLiteral("3");
            r.deltaTickDirectText = QLatin1String(dt);
            r.deltaAggressorText = QLatin1String(da);
            rows.append(r);
        };
        add("4150.25", "120", "-5", "7");
        add("4150.50", "900", "0", "-2");
        add("4150.75", "40", "", "");
        // Emptied before filling, so that after repeated calls the limit states are still the two
        // inserted below, under keys 1 and 2.
        m_model.cells.cells.clear();
        LimitCellState volume;
        volume.isApply = true;
        volume.font = QColor(QStringLiteral("#ff00ff"));
        volume.back = QColor(QStringLiteral("#804000"));
        volume.border = QColor(QStringLiteral("#804000"));
        m_model.cells.cells.insert(1, volume);
        LimitCellState delta;
        delta.isApply = true;
        delta.font = QColor(QStringLiteral("#00ffff"));
        // With back and border transparent, the font colour is the part of this limit that can be
        // seen.
        delta.back = QColor(Qt::transparent);
        delta.border = QColor(Qt::transparent);
        m_model.cells.cells.insert(2, delta);
        // A row points to its limits by key: the volume of row 1 uses state 1 and its aggressor
        // delta state 2. The other cells keep the default keys of AllPricesRow.
        rows[1].volumeKey = 1;
        rows[1].deltaAggressorKey = 2;
        // The limit states are in place before the rows arrive, so a view that reads colours as
        // soon as the rows change finds them.
        m_model.setRows(std::move(rows));
    }

    Q_INVOKABLE QString getShortName() const { return QStringLiteral("AP"); }
    Q_INVOKABLE QString getViewName() const { return QStringLiteral("All Prices"); }
    Q_INVOKABLE void qmlCompleated(QObject *) { record(QStringLiteral("qmlCompleated")); }
    Q_INVOKABLE void qmlDestroyed() {}
    Q_INVOKABLE void setScaleFactor(double) {}
    Q_INVOKABLE void winActivate() {}
    Q_INVOKABLE int getColSize(int col, const QString &) const { return col == 0 ? 40 : 90; }
    Q_INVOKABLE void setColSize(int, int, const QString &) {}
    Q_INVOKABLE void adjustColSize(const QString &) {}
    Q_INVOKABLE void setCurrentRow(int row) { record(QStringLiteral("setCurrentRow"), {row}); }
    Q_INVOKABLE void contextMenuProc(const QString &action, const QString &base)
    {
        record(QStringLiteral("contextMenuProc"), {action, base});
    }
    Q_INVOKABLE void onSelectContract(int id) { record(QStringLiteral("onSelectContract"), {id}); }
    Q_INVOKABLE void setFullContract(bool on) { record(QStringLiteral("setFullContract"), {on}); }
    // Returns "0.25" whatever n is, so a test can tell the returned text from the number it passed
    // in.
    Q_INVOKABLE QString setTickSize(int n)
    {
        record(QStringLiteral("setTickSize"), {n});
        return QStringLiteral("0.25");
    }
    // Records the request without acting on it, as setSort() does: the rows and their order stay
    // as fillRows() left them.
    Q_INVOKABLE void clearData() { record(QStringLiteral("clearData")); }
    Q_INVOKABLE void setSort(int col) { record(QStringLiteral("setSort"), {col}); }
    Q_INVOKABLE void onApplyClick() { record(QStringLiteral("onApplyClick")); }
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
    void record(const QString &name, const QVariantList &args = {})
    {
        m_calls << callText(name, args);
        emit callsChanged();
    }

    QStringList m_calls;
    FakeAllPricesModel m_model;
    AllPricesHeader m_header;
    TnBaseProp m_prop;
    TnIdNameModel m_contracts;
    TnSetupModel m_setup;
    TnSetupModel m_context;
};

// The object QML knows as `tndata`. It keeps a record of its own, apart from those of the
// controllers, so resetCalls() here and reset() on a controller clear different lists.
class FakeHub : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *p_globalProp READ globalProp CONSTANT)
    Q_PROPERTY(QObject *mainCtrl READ mainCtrl CONSTANT)
    Q_PROPERTY(QObject *secondCtrl READ secondCtrl CONSTANT)
    Q_PROPERTY(QObject *allPricesCtrl READ allPricesCtrl CONSTANT)
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(QObject *winList READ winList CONSTANT)

public:
    FakeHub()
    {
        m_global.createGlobalProp();
        // These role numbers must match the ones used in setData() below; QML reaches the values
        // through the names.
        m_wins.setItemRoleNames({{Qt::UserRole + 1, "viewNameRole"},
                                 {Qt::UserRole + 2, "allow_linked_win_role"},
                                 {Qt::UserRole + 3, "win_uuid_role"}});
        const auto add = [this](const QString &name, bool allow, const QString &id) {
            // appendRow() passes ownership to the model, so the item is not deleted here.
            auto *item = new QStandardItem;
            item->setData(name, Qt::UserRole + 1);
            item->setData(allow, Qt::UserRole + 2);
            item->setData(id, Qt::UserRole + 3);
            m_wins.appendRow(item);
        };
        // The window that does not allow linking sits between two that do, so a view that filters
        // has to skip a row in the middle, not just cut off the end.
        add(QStringLiteral("Chart - ES"), true, QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
        add(QStringLiteral("Alert Log"), false, QStringLiteral("{00000000-0000-0000-0000-000000000002}"));
        add(QStringLiteral("Trading DoM - NQ"), true, QStringLiteral("{00000000-0000-0000-0000-000000000003}"));
    }
    QStringList calls() const { return m_calls; }
    QObject *winList() { return &m_wins; }
    Q_INVOKABLE void resetCalls()
    {
        m_calls.clear();
        emit callsChanged();
    }
    // Notes the name and loads nothing, so no further window appears during a test.
    Q_INVOKABLE void runComponent(const QString &name)
    {
        m_calls << callText(QStringLiteral("runComponent"), {name});
        emit callsChanged();
    }
    QObject *globalProp() { return &m_global; }
    QObject *mainCtrl() { return &m_main; }
    QObject *secondCtrl() { return &m_second; }
    QObject *allPricesCtrl() { return &m_allPrices; }

    // "MarketWatch_1" is the main window; any other name a secondary one.
    Q_INVOKABLE QObject *winCtrlByObjName(const QString &name)
    {
        // Tested by prefix, so "AllPrices_1" and "AllPrices_2" share one controller and one
        // record. Names that match neither test get the secondary Market Watch, so the result is
        // never null.
        if (name.startsWith(QLatin1String("AllPrices")))
            return &m_allPrices;
        return name == QLatin1String("MarketWatch_1") ? &m_main : &m_second;
    }
    Q_INVOKABLE int winCtrlIdxByObjName(const QString &) const { return -1; }
    Q_INVOKABLE void setActiveWin(const QString &) {}
    Q_INVOKABLE void destroyPage(const QString &) {}
    Q_INVOKABLE void closeRequest(QObject *) {}
    Q_INVOKABLE void onSelectSymbol(int, int, const QString &) {}
    Q_INVOKABLE void hideApp() {}
    Q_INVOKABLE void requestActivateWin(const QString &name)
    {
        m_calls << callText(QStringLiteral("requestActivateWin"), {name});
        emit callsChanged();
    }
    // A fixed day, so what a view derives from the date is the same on every run.
    Q_INVOKABLE QDate utcDate() const { return QDate(2026, 12, 16); }

signals:
    void callsChanged();

private:
    QStringList m_calls;
    QStandardItemModel m_wins;
    TnBaseProp m_global;
    // The controllers are members and children of the hub at once. That works because members are
    // destroyed before the QObject base deletes its children, and each takes itself off the child
    // list as it goes.
    FakeMarketWatch m_main{true, this};
    FakeMarketWatch m_second{false, this};
    FakeAllPrices m_allPrices{this};
};

} // namespace

// Quick Test calls the two slots by name: applicationAvailable() once the application object
// exists, then qmlEngineAvailable() for the engine of a test file. The members are built before
// the application object, so their constructors must not need one.
class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        // Has to be set before the application object is created, since Qt reads it then. Without
        // scaling, one QML unit is one pixel, whatever the screen.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        // Sends the standard writable locations to test folders, away from the user's own data.
        QStandardPaths::setTestModeEnabled(true);
    }

public slots:
    void applicationAvailable()
    {
        // Loaded before it is named in setFont(), so text widths do not depend on the fonts of the
        // machine.
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
        QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
        // The types must be registered before a test document that imports them is loaded.
        TnQmlType::registerQmlTypes();
        m_probe.start();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QmlErrorGuard::watch(engine);
        // The engine does not own these objects; they are members of Setup, which outlives it.
        // Engines share the one hub, so state left by one test file is still there for the next.
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), &m_hub);
        engine->rootContext()->setContextProperty(QStringLiteral("httpProbe"), &m_probe);
        // The same model as tndata.winList, under the name by which views look it up directly.
        engine->rootContext()->setContextProperty(QStringLiteral("modelWinList"), m_hub.winList());
        engine->rootContext()->setContextProperty(QStringLiteral("colorDialogModel"), &m_colors);
    }

private:
    FakeHub m_hub;
    HttpProbe m_probe;
    TnIdNameModel m_colors;
};

// Expands to main(), which builds a Setup and hands it to the Quick Test runner.
QUICK_TEST_MAIN_WITH_SETUP(tst_marketviews, Setup)

#include "tst_marketviews.moc"
