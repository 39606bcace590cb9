// Qt Quick Test runner of the chart's study dialogs (horizontal and vertical histograms,
// VWAP, grid). The set-up puts the hub's text functions into the engine as `tndata` and a
// recording chart controller as `fakeCtrl` that holds the real lists and logs, in one
// sequence, every write into them, every change notice and every call of a dialog.
#include "chart/overlays/gridlist.h"
#include "chart/overlays/horzhistlist.h"
#include "chart/overlays/verthistlist.h"
#include "chart/overlays/vwaplist.h"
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

class FakeHub : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QString timeFrameToStr(int val, bool withSession = false) const
    {
        return TnData::timeFrameToStr(val, withSession);
    }
    Q_INVOKABLE QString penStyleToStr(int val) const { return TnData::penStyleToStr(val); }
    Q_INVOKABLE QString penStyleToShortStr(int val) const
    {
        return TnData::penStyleToShortStr(val);
    }
    Q_INVOKABLE int timeStrToMinId(const QString &val) const { return TnData::timeStrToMinId(val); }
    Q_INVOKABLE QString safeString(const QString &text) const { return TnData::safeString(text); }
    Q_INVOKABLE QObject *winCtrlByObjName(const QString &) const { return nullptr; }
    Q_INVOKABLE void setActiveWin(const QString &) {}
    Q_INVOKABLE void destroyPage(const QString &) {}
    Q_INVOKABLE void closeRequest(QObject *) {}
};

// The chart's side of the four dialogs. The log reads "set <list> <row> <role>",
// "changed <list>" and the controller calls by name.
class FakeCtrl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(HorzHistList *p_hhist READ hhist CONSTANT)
    Q_PROPERTY(VwapList *p_vwap READ vwap CONSTANT)
    Q_PROPERTY(GridList *p_grid READ grid CONSTANT)
    Q_PROPERTY(VertHistList *p_vhist READ vhist CONSTANT)
    Q_PROPERTY(QStringList log READ log NOTIFY logChanged)

public:
    FakeCtrl()
    {
        watch(&m_hhist, QStringLiteral("hhist"));
        watch(&m_grid, QStringLiteral("grid"));
        watch(&m_vhist, QStringLiteral("vhist"));
        watch(&m_vwap, QStringLiteral("vwap"));
        watch(m_vwap.devList(), QStringLiteral("dev"));
        connect(&m_hhist, &HorzHistList::onChanged, this, [this] { add("changed hhist"); });
        connect(&m_grid, &GridList::onChanged, this, [this] { add("changed grid"); });
        connect(&m_vhist, &VertHistList::onChanged, this, [this] { add("changed vhist"); });
        connect(&m_vwap, &VwapList::onChanged, this, [this] { add("changed vwap"); });
        connect(m_vwap.devList(), &VwapDevList::onChanged, this, [this] { add("changed dev"); });
    }
    HorzHistList *hhist() { return &m_hhist; }
    VwapList *vwap() { return &m_vwap; }
    GridList *grid() { return &m_grid; }
    VertHistList *vhist() { return &m_vhist; }
    QStringList log() const { return m_log; }

    // Every list back to a new chart's rows, the log empty.
    Q_INVOKABLE void reset()
    {
        m_hhist.setDefault();
        m_vwap.setDefault();
        m_grid.setDefault();
        m_vhist.setDefault();
        clearLog();
    }
    Q_INVOKABLE void clearLog()
    {
        m_log.clear();
        emit logChanged();
    }
    // Rows as the chart's settings file holds them.
    Q_INVOKABLE bool setHHist(const QString &json) { return m_hhist.fromJson(json.toUtf8()); }
    Q_INVOKABLE bool setVwap(const QString &json) { return m_vwap.fromJson(json.toUtf8()); }
    Q_INVOKABLE bool setGrid(const QString &json) { return m_grid.fromJson(json.toUtf8()); }
    Q_INVOKABLE bool setVHist(const QString &json) { return m_vhist.fromJson(json.toUtf8()); }
    Q_INVOKABLE QString vwapJson() const { return QString::fromUtf8(m_vwap.toJson()); }
    Q_INVOKABLE QString gridJson() const { return QString::fromUtf8(m_grid.toJson()); }
    // The bands stored in a line (not the dialog's working copy).
    Q_INVOKABLE int bandCount(int line) const
    {
        return line >= 0 && line < m_vwap.rows.size() ? int(m_vwap.rows.at(line)->dev.items.size())
                                                       : -1;
    }
    Q_INVOKABLE int bandSize(int line, int band) const
    {
        return m_vwap.rows.at(line)->dev.items.at(band).devSize;
    }

    Q_INVOKABLE void hHistChanged() { add(QStringLiteral("hHistChanged")); }
    Q_INVOKABLE void vwapChanged() { add(QStringLiteral("vwapChanged")); }
    Q_INVOKABLE void sortGrid()
    {
        m_grid.sortRows();
        add(QStringLiteral("sortGrid"));
    }
    Q_INVOKABLE void vHistChanged() { add(QStringLiteral("vHistChanged")); }

signals:
    void logChanged();

private:
    void watch(QAbstractItemModel *model, const QString &name)
    {
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this, name](const QModelIndex &from, const QModelIndex &, const QList<int> &r) {
                    for (int role : r)
                        add(QStringLiteral("set %1 %2 %3").arg(name).arg(from.row()).arg(role));
                });
    }
    void add(const QString &entry)
    {
        m_log << entry;
        emit logChanged();
    }

    HorzHistList m_hhist;
    VwapList m_vwap;
    GridList m_grid;
    VertHistList m_vhist;
    QStringList m_log;
};

} // namespace

class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        QStandardPaths::setTestModeEnabled(true);
    }

public slots:
    void applicationAvailable()
    {
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
        QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
        TnQmlType::registerQmlTypes();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QmlErrorGuard::watch(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), &m_hub);
        engine->rootContext()->setContextProperty(QStringLiteral("fakeCtrl"), &m_ctrl);
    }

private:
    FakeHub m_hub;
    FakeCtrl m_ctrl;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_studydialogs, Setup)

#include "tst_studydialogs.moc"
