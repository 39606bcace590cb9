// The Cluster Search document under Qt Quick Test with a recording controller: the real
// table models with rows of their own, the real settings set and the real time-frame texts.
#include "module/clustersearch/clustersearchheader.h"
#include "module/clustersearch/clustersearchmodel.h"
#include "module/clustersearch/clustersearchmodeltypes.h"
#include "hub/tndata.h"
#include "settings/tnbaseprop.h"
#include "models/tnidnamemodel.h"
#include "app/tnqmltype.h"
#include "settings/tnsetupmodel.h"
#include "qmlerrorguard.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QtQuickTest/quicktest.h>

namespace {

using Cols = ClusterSearchModelTypes;

// The text of one recorded call: callText("setupMenuProc", {"a", "b"}) gives "setupMenuProc(a,b)",
// and without arguments "clearData" gives "clearData()". Arguments go through QVariant::toString,
// so one with no string form leaves an empty place between its commas.
QString callText(const QString &name, const QVariantList &args = {})
{
    QStringList parts;
    for (const QVariant &arg : args)
        parts << arg.toString();
    return name + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The controller as its view sees it. setSort follows the controller's rule: nothing for
// column 0 or before a search; the view's header mark comes back through setSort.
class FakeClusterSearch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(QObject *p_DataModel READ dataModel CONSTANT)
    Q_PROPERTY(QObject *p_HeaderModel READ headerModel CONSTANT)
    Q_PROPERTY(QObject *p_PropertyList READ propertyList CONSTANT)
    Q_PROPERTY(QObject *p_Contracts READ contractsModel CONSTANT)
    Q_PROPERTY(QObject *p_setupMenu READ setupMenu CONSTANT)
    Q_PROPERTY(QObject *p_contextMenu READ contextMenu CONSTANT)
    Q_PROPERTY(bool applied MEMBER m_applied NOTIFY callsChanged)

public:
    // The property set is filled here because p_PropertyList is CONSTANT: QML gets no signal
    // telling it to look again, so the set must be complete before a view binds to it.
    explicit FakeClusterSearch(QObject *parent) : QObject(parent) { m_prop.createClusterSearchProp(); }

    QStringList calls() const { return m_calls; }
    QObject *dataModel() { return &m_model; }
    QObject *headerModel() { return &m_header; }
    QObject *propertyList() { return &m_prop; }
    QObject *contractsModel() { return &m_contracts; }
    QObject *setupMenu() { return &m_setup; }
    QObject *contextMenu() { return &m_context; }

    // Clears the log, the applied flag and the column width. The rows, the sort column and the
    // sort direction outlive it.
    Q_INVOKABLE void reset()
    {
        m_calls.clear();
        m_applied = false;
        m_colWidth = 0;
        // One signal serves both calls and applied, as both properties name callsChanged in
        // NOTIFY.
        emit callsChanged();
    }
    // Row 0: an up bar with deltas -12 and 12; row 1: a down bar with a limit on Volume and
    // the "#" cell handed one too, deltas 0; row 2: a flat bar, side code 2 on O/C.
    Q_INVOKABLE void fillRows()
    {
        QList<ClusterSearchRow> rows;
        // Each side goes in twice, as the text that is shown and as the number in hlSide or
        // ocSide, so the two cannot disagree within a row. The deltas are set as text only.
        const auto add = [&rows](int hl, int oc, const char *dt, const char *da) {
            ClusterSearchRow r;
            r.text[Cols::DateRole] = QStringLiteral("16/12/2026 10:00");
            r.text[Cols::VolumeRole] = QStringLiteral("1200");
            r.text[Cols::DeltaTickDirectRole] = QLatin1String(dt);
            r.text[Cols::DeltaAggressorRole] = QLatin1String(da);
            r.text[Cols::HLSideRole] = TnData::upDownFlatText(hl);
            r.text[Cols::OCSideRole] = TnData::upDownFlatText(oc);
            r.text[Cols::HighRole] = QStringLiteral("5001.25");
            r.text[Cols::BarSizeRole] = QStringLiteral("9");
            r.hlSide = hl;
            r.ocSide = oc;
            rows.append(r);
        };
        add(1, 1, "-12", "12");
        add(-1, -1, "0", "");
        add(0, 2, "", "");
        LimitCellStore store;
        LimitCellState volume;
        volume.isApply = true;
        volume.font = QColor(QStringLiteral("#ff00ff"));
        volume.back = QColor(QStringLiteral("#00000000"));
        volume.border = QColor(QStringLiteral("#804000"));
        // Rows refer to limit states by key. Key 1 is used for two cells of row 1 below, so both
        // point at this one state.
        store.cells.insert(1, volume);
        rows[1].key[Cols::VolumeRole] = 1;
        rows[1].key[Cols::RowNumRole] = 1;
        // Rows and store are handed over in one call because the keys in the rows mean nothing
        // without the store they index.
        m_model.setRows(std::move(rows), std::move(store));
    }
    Q_INVOKABLE void markApplied()
    {
        m_applied = true;
        emit callsChanged();
    }

    Q_INVOKABLE QString getShortName() const { return QStringLiteral("CS"); }
    Q_INVOKABLE QString getViewName() const { return QStringLiteral("Cluster Search"); }
    Q_INVOKABLE void qmlCompleated(QObject *) { record(QStringLiteral("qmlCompleated")); }
    Q_INVOKABLE void qmlDestroyed() {}
    Q_INVOKABLE void setScaleFactor(double) {}
    Q_INVOKABLE void winActivate() {}
    Q_INVOKABLE int getColSize(int col, const QString &) const
    {
        // A width above 0 set by setColWidth wins for every column; otherwise column 0 gets 30 and
        // the others 25.
        return m_colWidth > 0 ? m_colWidth : (col == 0 ? 30 : 25);
    }
    // Every column this wide; 0 for the usual narrow ones.
    Q_INVOKABLE void setColWidth(int width) { m_colWidth = width; }
    Q_INVOKABLE void setColSize(int, int, const QString &) {}
    Q_INVOKABLE void adjustColSize(const QString &) {}
    Q_INVOKABLE void setCurrentRow(int row) { record(QStringLiteral("setCurrentRow"), {row}); }
    Q_INVOKABLE void contextMenuProc(const QString &action, const QString &base)
    {
        record(QStringLiteral("contextMenuProc"), {action, base});
    }
    Q_INVOKABLE void onSelectContract(int id) { record(QStringLiteral("onSelectContract"), {id}); }
    Q_INVOKABLE QString setTickSize(int n)
    {
        record(QStringLiteral("setTickSize"), {n});
        return QStringLiteral("0.25");
    }
    Q_INVOKABLE void clearData() { record(QStringLiteral("clearData")); }
    Q_INVOKABLE void setSort(int col)
    {
        // Recorded before the check below, so a click that sorts nothing still appears in calls.
        record(QStringLiteral("setSort"), {col});
        if (col == 0 || !m_applied)
            return;
        // A new column starts descending and a further click turns it round: setSort(3) marks (3,
        // -1), again (3, 1), then setSort(5) gives (5, -1).
        m_sortDir = col == m_sortCol ? (m_sortDir == 0 ? -1 : -m_sortDir) : -1;
        m_sortCol = col;
        emit sortMark(m_sortCol, m_sortDir);
    }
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
    // What the controller's setSort hands the view's function of that name.
    void sortMark(int col, int dir);

private:
    void record(const QString &name, const QVariantList &args = {})
    {
        m_calls << callText(name, args);
        emit callsChanged();
    }

    QStringList m_calls;
    bool m_applied = false;
    int m_colWidth = 0;
    int m_sortCol = 0;
    int m_sortDir = 0;
    ClusterSearchModel m_model;
    ClusterSearchHeader m_header;
    TnBaseProp m_prop;
    TnIdNameModel m_contracts;
    TnSetupModel m_setup;
    TnSetupModel m_context;
};

// The hub as the QML sees it under the name tndata. Whatever window name is asked for,
// winCtrlByObjName answers with the one recording controller.
class FakeHub : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *p_globalProp READ globalProp CONSTANT)
    Q_PROPERTY(QObject *csCtrl READ csCtrl CONSTANT)

public:
    FakeHub() { m_global.createGlobalProp(); }
    QObject *globalProp() { return &m_global; }
    QObject *csCtrl() { return &m_cs; }
    QObject *winList() { return &m_wins; }

    Q_INVOKABLE QObject *winCtrlByObjName(const QString &) { return &m_cs; }
    Q_INVOKABLE int winCtrlIdxByObjName(const QString &) const { return -1; }
    Q_INVOKABLE void setActiveWin(const QString &) {}
    Q_INVOKABLE void destroyPage(const QString &) {}
    Q_INVOKABLE void closeRequest(QObject *) {}
    Q_INVOKABLE void onSelectSymbol(int, int, const QString &) {}
    Q_INVOKABLE void hideApp() {}
    Q_INVOKABLE void requestActivateWin(const QString &) {}
    // A fixed day, the one fillRows uses in its dates, so what a view derives from it does not
    // change with the day of the run.
    Q_INVOKABLE QDate utcDate() const { return QDate(2026, 12, 16); }
    // The hub's own texts.
    Q_INVOKABLE QString timeFrameToStr(int val) const { return TnData::timeFrameToStr(val); }
    Q_INVOKABLE int timeStrToMinId(const QString &text) const
    {
        // Minutes since midnight: "09:30" gives 9 * 60 + 30 = 570. An empty text or "25:00" is no
        // valid time and gives -1.
        const QTime t = QTime::fromString(text, QStringLiteral("hh:mm"));
        return t.isValid() ? t.hour() * 60 + t.minute() : -1;
    }

private:
    QStandardItemModel m_wins;
    TnBaseProp m_global;
    // The parent matters: QML may take ownership of a parentless object returned by an invokable
    // such as winCtrlByObjName and delete it, which would be fatal for a member. On destruction
    // the member goes first and takes itself off the parent's child list.
    FakeClusterSearch m_cs{this};
};

} // namespace

class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        // Qt reads this variable while the application object is built. The constructor is early
        // enough, as the main macro creates Setup before the application; applicationAvailable
        // would be too late.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        // Sends QStandardPaths to its test locations, away from the user's own settings and data.
        QStandardPaths::setTestModeEnabled(true);
    }

public slots:
    // Quick Test finds this slot by its name and calls it once the application exists, which the
    // font calls need. The QML types must be registered before a test document that imports them
    // loads.
    void applicationAvailable()
    {
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
        QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
        TnQmlType::registerQmlTypes();
    }

    // Also called by name, before the test document loads, so the context names below resolve from
    // its first binding. The objects belong to Setup: a later engine meets the same hub, with the
    // rows and calls left in it.
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QmlErrorGuard::watch(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), &m_hub);
        engine->rootContext()->setContextProperty(QStringLiteral("modelWinList"), m_hub.winList());
        engine->rootContext()->setContextProperty(QStringLiteral("colorDialogModel"), &m_colors);
    }

private:
    FakeHub m_hub;
    TnIdNameModel m_colors;
};

// The slots of Setup are looked up through its meta-object, which is why it needs Q_OBJECT and why
// the moc output is included below.
QUICK_TEST_MAIN_WITH_SETUP(tst_clustersearchview, Setup)

#include "tst_clustersearchview.moc"
