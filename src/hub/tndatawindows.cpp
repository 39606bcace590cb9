// Window factory, window list, root-window lookups, dialog and window services.
#include "hub/tndata.h"

#include "models/exportcsv.h"
#include "module/alertlog/alertlog.h"
#include "module/allprices/allprices.h"
#include "module/clustersearch/clustersearch.h"
#include "module/chart/chart.h"
#include "module/marketwatch/marketwatch.h"
#include "module/mwchart/mwchart.h"
#include "module/tradingdom/tradingdom.h"
#include "module/positioncontrol/positioncontrol.h"
#include "module/alertnews/serverpricealert.h"
#include "module/simulator/simulator.h"
#include "module/statement/statement.h"
#include "module/alertnews/systemnews.h"
#include "module/timesales/timesales.h"
#include "module/tradersrating/tradersrating.h"
#include "module/tradingviewer/tradingviewer.h"
#include "module/voljournal/voljournal.h"
#include "module/zemreport/zemreport.h"
#include "windows/tnbasewin.h"
#include "windows/tncolsize.h"
#include "windows/tnwinmodel.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTime>
#include <QUuid>

#include <cmath>

Q_LOGGING_CATEGORY(lcWindows, "tarnex.windows")

namespace {

// Compared with the model's row count, which includes the trailing entry. With 299 windows the
// count is 300 and one more may open; with 300 windows it is 301 and the call is refused.
constexpr int kWindowLimit = 300;

} // namespace

void TnData::initWindows()
{
    winModel = new TnWinModel(this);
    // QML sees the window list under this name, so renaming it here means changing the QML that
    // uses it.
    if (rootContext)
        rootContext->setContextProperty(QStringLiteral("modelWinList"), winModel);
    // The class name does triple duty: it is the key for runComponent(), the start of the window's
    // object name and the name of the QML file, so MarketWatch loads
    // qrc:/qml/module/MarketWatch.qml. All three must stay in step. The flag after it says whether
    // a second request brings up the window already open instead of making another.
    registerWinClass(QStringLiteral("MarketWatch"), false,
                     [](TnData *hub, const QString &name, bool isLayout) -> TnBaseWin * {
                         return new MarketWatch(hub, name, isLayout);
                     });
    registerWinClass(QStringLiteral("TradingDoM"), false,
                     [](TnData *hub, const QString &name, bool isLayout) -> TnBaseWin * {
                         return new TradingDoM(hub, name, isLayout);
                     });
    registerWinClass(QStringLiteral("PositionControl"), false,
                     [](TnData *hub, const QString &name, bool isLayout) -> TnBaseWin * {
                         return new PositionControl(hub, name, isLayout);
                     });
    registerWinClass(QStringLiteral("TimeSales"), false,
                     [](TnData *hub, const QString &name, bool isLayout) -> TnBaseWin * {
                         return new TimeSales(hub, name, isLayout);
                     });
    registerWinClass(QStringLiteral("AllPrices"), false,
                     [](TnData *hub, const QString &name, bool isLayout) -> TnBaseWin * {
                         return new AllPrices(hub, name, isLayout);
                     });
    registerWinClass(QStringLiteral("ClusterSearch"), false,
                     [](TnData *hub, const QString &name, bool isLayout) -> TnBaseWin * {
                         return new ClusterSearch(hub, name, isLayout);
                     });
    registerWinClass(QStringLiteral("VolJournal"), false,
                     [](TnData *hub, const QString &name, bool isLayout) -> TnBaseWin * {
                         return new VolJournal(hub, name, isLayout);
                     });
    registerWinClass(QStringLiteral("Chart"), false,
                     [](TnData *hub, const QString &name, bool isLayout) -> TnBaseWin * {
                         return new Chart(hub, name, isLayout);
                     });
    registerWinClass(QStringLiteral("ZemReport"), true,
                     [](TnData *hub, const QString &name, bool isLayout) -> TnBaseWin * {
                         return new ZemReport(hub, name, isLayout);
                     });
    registerWinClass(QStringLiteral("TradersRating"), false,
                     [](TnData *hub, const QString &name, bool isLayout) -> TnBaseWin * {
                         return new TradersRating(hub, name, isLayout);
                     });
    registerWinClass(QStringLiteral("Simulator"), true,
                     [](TnData *hub, const QString &name, bool isLayout) -> TnBaseWin * {
                         return new Simulator(hub, name, isLayout);
                     });
    registerWinClass(QStringLiteral("Statement"), false,
                     [](TnData *hub, const QString &name, bool isLayout) -> TnBaseWin * {
                         return new Statement(hub, name, isLayout);
                     });
    registerWinClass(QStringLiteral("TradingViewer"), false,
                     [](TnData *hub, const QString &name, bool isLayout) -> TnBaseWin * {
                         return new TradingViewer(hub, name, isLayout);
                     });
    registerWinClass(QStringLiteral("MWChart"), false,
                     [](TnData *hub, const QString &name, bool isLayout) -> TnBaseWin * {
                         return new MWChart(hub, name, isLayout);
                     });
    registerWinClass(QStringLiteral("AlertLog"), false,
                     [](TnData *hub, const QString &name, bool isLayout) -> TnBaseWin * {
                         return new AlertLog(hub, name, isLayout);
                     });
    registerWinClass(QStringLiteral("ServerPriceAlert"), true,
                     [](TnData *hub, const QString &name, bool isLayout) -> TnBaseWin * {
                         return new ServerPriceAlert(hub, name, isLayout);
                     });
    registerWinClass(QStringLiteral("SystemNews"), true,
                     [](TnData *hub, const QString &name, bool isLayout) -> TnBaseWin * {
                         return new SystemNews(hub, name, isLayout);
                     });
}

void TnData::finishWindows()
{
    if (!winModel)
        return;
    // Controllers go before the hub's members they read; they report nothing any more.
    appClosing = true;
    // A copy of the rows is walked, so the loop stays valid even if a controller's destructor
    // changes the model's list. The model itself is deleted after all the controllers, which may
    // still look at it.
    const QList<WinListItem> rows = winModel->rows;
    for (const WinListItem &row : rows)
        delete row.win;
    // Windows outside the list (the main Market Watch) too: left to the QObject children's
    // clean-up, they would run after the hub's members are gone.
    const QList<TnBaseWin *> rest = findChildren<TnBaseWin *>(QString(), Qt::FindDirectChildrenOnly);
    for (TnBaseWin *win : rest)
        delete win;
    delete winModel;
    winModel = nullptr;
}

void TnData::registerWinClass(const QString &className, bool singleInstance, WinCreator create)
{
    // Registering a name again replaces the earlier entry.
    winClasses.insert(className, WinClass{singleInstance, std::move(create)});
}

// ---- Window factory ----

void TnData::runComponent(const QString &className)
{
    runComponent(className, nullptr, false);
}

void TnData::runComponent(const QString &className, TnBaseWin **pPage, bool isLayout)
{
    // Cleared before anything can return early, so the caller gets null when the limit is reached,
    // the class is unknown or a single-instance window is already open. Null therefore does not
    // always mean failure.
    if (pPage)
        *pPage = nullptr;
    if (!winModel)
        return;
    // 300 windows plus the closing entry still pass.
    if (winModel->rowCount() > kWindowLimit) {
        // A caller that asked for the page pointer sees the refusal as null and gets no dialog;
        // the warning is for direct requests. It appears over the main window, or over the logon
        // window if there is no main one.
        if (pPage)
            return;
        QObject *target = winQmlByObjName(mainWinObjName);
        if (!target)
            target = logonWin();
        infoDialogShow(target, tr("Limit is 300 opened windows"), tr("WARNING"), tr("Close"), 3,
                       Qt::WindowModal, false, false);
        return;
    }
    // The counter moves on before the class is looked up, so numbers may have gaps but are not
    // reused: Chart_7 may be followed by Chart_9.
    ++winCounter;
    QString objName = className + QLatin1Char('_') + QString::number(winCounter);
    const QString qml = QStringLiteral("qrc:/qml/module/") + className + QStringLiteral(".qml");
    setLastDialog(qml);

    const auto cls = winClasses.constFind(className);
    if (cls == winClasses.constEnd()) {
        qCWarning(lcWindows) << "No window class" << className;
        return;
    }
    // Looks for an open window of the class by name prefix, leaving out the last row, which is the
    // trailing entry and not a window.
    if (cls->singleInstance) {
        for (int i = 0; i < winModel->rows.size() - 1; ++i) {
            const WinListItem &row = winModel->rows.at(i);
            if (!row.objectName.startsWith(className))
                continue;
            // A window on its way out does not count as open. The search ends here and a new one
            // is created beside it.
            if (row.closing)
                break;
            if (row.win) {
                // News already on screen is asked for again before the window is brought to the
                // front, so the user does not return to an old list.
                if (className == QLatin1String("SystemNews"))
                    QMetaObject::invokeMethod(row.win, "reqNews");
                requestActivateWin(row.objectName);
            }
            return;
        }
    }
    // This window carries the bare class name without a number, so it can be looked up by a fixed
    // name. The prefix test above still matches it.
    if (className == QLatin1String("SystemNews"))
        objName = className;
    TnBaseWin *win = cls->create ? cls->create(this, objName, isLayout) : nullptr;
    if (!win)
        return;
    // The first Market Watch created becomes the main one; later ones do not replace it.
    if (className == QLatin1String("MarketWatch") && !mainMarketWatch)
        mainMarketWatch = win;

    WinListItem row;
    row.objectName = objName;
    row.viewName = win->viewName;
    row.sortName = win->viewName;
    row.win = win;
    // Goes in ahead of the trailing entry, which has to stay last because the loops here stop one
    // row short. The row is added before the QML page is requested, so a lookup by object name
    // made while the page loads already finds its controller.
    winModel->insertRow(winModel->rowCount() - 1, row);

    if (mainWin)
        QMetaObject::invokeMethod(mainWin, "runComponent", Q_ARG(QVariant, qml),
                                  Q_ARG(QVariant, objName), Q_ARG(QVariant, className));
    applyWindowsOrder();
    if (pPage)
        *pPage = win;
}

void TnData::applyWindowsOrder()
{
    // Skipped while a layout loads, when sorting after each added window would be wasted work. As
    // sorting moves rows, an index from winCtrlIdxByObjName() must not be kept across this call.
    if (layoutLoading || !winModel)
        return;
    const QString order = globalProp.getString(QStringLiteral("WindowsOrder"));
    winModel->sortList(order.isEmpty() ? QStringLiteral("symbol") : order);
}

void TnData::closeAllWins(bool exceptMain)
{
    // Fewer than two rows means that just the trailing entry is left.
    if (!winModel || winModel->rowCount() < 2)
        return;
    for (int i = 0; i < winModel->rows.size() - 1; ++i) {
        WinListItem &row = winModel->rows[i];
        TnBaseWin *win = row.win;
        if (!win)
            continue;
        // With exceptMain set, the main window and those marked notInLayout stay open; without it
        // they are closed too.
        if (exceptMain && (row.objectName == mainWinObjName || win->notInLayout))
            continue;
        QQuickWindow *qml = win->qmlWin;
        if (!qml)
            continue;
        // Set before close(), so that the window's own close handling can already read it.
        // deleteLater() then puts off the deletion until control is back in the event loop, and
        // code still running in the window is not cut off.
        qml->setProperty("closeAccepted", true);
        qml->close();
        qml->deleteLater();
        // The row stays in the list for now. This mark lets runComponent() open a new
        // single-instance window without waiting for the old row to go.
        row.closing = true;
    }
}

TnBaseWin *TnData::findWinByUuid(const QUuid &uuid) const
{
    if (!winModel)
        return nullptr;
    for (int i = 0; i < winModel->rows.size() - 1; ++i) {
        TnBaseWin *win = winModel->rows.at(i).win;
        if (win && win->winUuid == uuid)
            return win;
    }
    return nullptr;
}

// ---- Root windows and lookups ----

QQuickWindow *TnData::splashWin() const
{
    return rootWin(QStringLiteral("SplashWin"));
}

QQuickWindow *TnData::logonWin() const
{
    return rootWin(QStringLiteral("TnLogon"));
}

// The name must match exactly, including case and number. The index is good only until the list is
// next sorted or changed, so use it at once; -1 means no such window or no model.
int TnData::winCtrlIdxByObjName(const QString &name) const
{
    if (!winModel)
        return -1;
    for (int i = 0; i < winModel->rows.size() - 1; ++i) {
        if (winModel->rows.at(i).objectName == name)
            return i;
    }
    return -1;
}

QObject *TnData::winCtrlByObjName(const QString &name) const
{
    const int row = winCtrlIdxByObjName(name);
    return row < 0 ? nullptr : winModel->rows.at(row).win;
}

QObject *TnData::winQmlByObjName(const QString &name) const
{
    // Null has three causes: no such row, a row without a controller, or a controller whose QML
    // window is not set. Callers have to allow for all of them; the trading engine's window hook
    // passes the result on as it is.
    const int row = winCtrlIdxByObjName(name);
    if (row < 0)
        return nullptr;
    TnBaseWin *win = winModel->rows.at(row).win;
    return win ? win->qmlWin : nullptr;
}

// Gives the first match in the current list order, so with several windows of one class the result
// can change after a sort. For the prefix Chart, both Chart_2 and Chart_5 qualify.
int TnData::winIdxByPrefix(const QString &prefix) const
{
    if (!winModel)
        return -1;
    for (int i = 0; i < winModel->rows.size() - 1; ++i) {
        if (winModel->rows.at(i).objectName.startsWith(prefix))
            return i;
    }
    return -1;
}

// ---- Window services ----

void TnData::requestActivateWin(const QString &name)
{
    const int row = winCtrlIdxByObjName(name);
    if (row < 0)
        return;
    TnBaseWin *win = winModel->rows.at(row).win;
    // Both halves are needed: the QML window is asked to come forward first, then the controller
    // is told. If either is absent, nothing happens.
    if (!win || !win->qmlWin)
        return;
    QMetaObject::invokeMethod(win->qmlWin, "tnRequestActivate");
    win->winActivate();
}

void TnData::setActiveWin(const QString &val)
{
    activeWinName = val;
}

// closeRequest, closeRequestReplay, closeRequestByName and destroyPage: tndataclose.cpp.

void TnData::tableForceLayout(QObject *window, const QString &table)
{
    // The table is picked by name inside the QML window, so one window can hold several tables. A
    // null window is ignored.
    if (window)
        QMetaObject::invokeMethod(window, "tableForceLayout", Q_ARG(QVariant, table));
}

void TnData::startUpdate(bool isFull)
{
    // Progress is shown on the splash window alone; once that is gone, this call and
    // setUpdateProgress() do nothing.
    if (QQuickWindow *splash = splashWin())
        QMetaObject::invokeMethod(splash, "startUpdate", Q_ARG(QVariant, isFull));
}

void TnData::setUpdateProgress(double value)
{
    if (QQuickWindow *splash = splashWin())
        QMetaObject::invokeMethod(splash, "setProgress", Q_ARG(QVariant, value));
}

void TnData::setLastDialog(const QString &name)
{
    // Name and time are set together, so they describe the same event. UTC keeps the age right
    // when the local clock changes for summer time.
    lastQml = name;
    lastQmlTime = QDateTime::currentDateTimeUtc();
}

void TnData::setLastClosedWin(const QString &name)
{
    lastClosedWin = name;
    lastClosedWinTime = QDateTime::currentDateTimeUtc();
}

void TnData::setLastSoundTime()
{
    lastSoundTime = QDateTime::currentDateTimeUtc();
}

// Gives one column the width the others leave free. It reads the real width of the header item
// found by object name, so the header must already be laid out.
void TnData::adjustColumnWidth(TnColSize *sizes, const QString &column, QObject *window,
                               TnBaseProp *visible, const QString &header, const QString &table)
{
    if (!sizes || !window)
        return;
    QObject *headerObj = window->findChild<QObject *>(header);
    if (!headerObj)
        return;
    const int headerWidth = headerObj->property("width").toInt();
    qint64 others = 0;
    for (auto it = sizes->sizes.cbegin(); it != sizes->sizes.cend(); ++it) {
        if (it.key() == column)
            continue;
        if (visible && !visible->getBool(it.key()))
            continue;
        // Each other visible column takes its width plus 1. With a header of 500 and others of 100
        // and 149, they use 101 + 150 = 251 and this column gets 249. The sum is 64-bit, so large
        // stored sizes can't overflow it.
        others += qint64(it.value()) + 1;
    }
    // When the others leave too little or even a negative rest, the column keeps a minimum of 10
    // times the scale: 15 at a scale of 1.5.
    const int width = int(qMax<qint64>(fuzzyRound(sizes->scale * 10), headerWidth - others));
    // An unchanged width ends here, which spares a needless layout pass.
    if (width == sizes->getSize(column))
        return;
    // Remembered because this fit is automatic and not the user's choice: whatever setSize() does
    // to the flag, a set that counted as all defaults still does afterwards.
    const bool allDefaults = sizes->allDefaults;
    sizes->setSize(column, width);
    tableForceLayout(window, table);
    if (allDefaults)
        sizes->allDefaults = true;
}

void TnData::saveToFile(QObject *window, const QUrl &fileName, ExportCSV &table)
{
    // The old file is never removed first: a failed write leaves it as it was.
    const QFileInfo target(fileName.toLocalFile());
    QString error;
    // A file that doesn't exist yet passes this test, and trouble in creating it shows up as a
    // failed export. Success is silent; the dialog appears for errors alone.
    if (target.exists() && !target.isWritable())
        error = tr("File blocked");
    else if (!table.Export(fileName))
        error = tr("Save file error");
    if (error.isEmpty())
        return;
    qCWarning(lcWindows).noquote() << error + QLatin1String(": ") + fileName.toString();
    infoDialogShow(window, error, tr("FATAL"), tr("Close"), 0, int(Qt::WindowModal), false,
                   false);
}

void TnData::symbolExportCSV(QQuickWindow *pQml, const QUrl &fileName,
                             const QList<QList<QString>> &data)
{
    ExportCSV table;
    // The titles are in the order of the texts in each row of data. Rows are copied as they come,
    // without a check of their length, so the caller must supply the four texts in this order.
    for (const char *title : {"Symbol", "Exchange", "Security Type", "Description"})
        table.addColumn(QLatin1String(title), QMetaType::QString);
    for (const QList<QString> &texts : data) {
        QList<QVariant> row;
        for (const QString &t : texts)
            row.append(t);
        table.rows.append(row);
    }
    saveToFile(pQml, fileName, table);
}

// Minutes since midnight: 09:30 gives 9 * 60 + 30 = 570. 09:30:45 fits the second format and gives
// 570 too, as seconds are dropped. Text that is no valid time, such as 25:00, gives -1, which
// can't be mistaken for midnight, 0.
int TnData::timeStrToMinId(const QString &val)
{
    QTime t = QTime::fromString(val, QStringLiteral("hh:mm"));
    if (!t.isValid())
        t = QTime::fromString(val, QStringLiteral("hh:mm:ss"));
    return t.isValid() ? t.hour() * 60 + t.minute() : -1;
}

QString TnData::getUrlLocalPath(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    const QFileInfo info(url.toLocalFile());
    if (!info.exists() || !info.isFile())
        return {};
    return QUrl::fromLocalFile(info.absolutePath()).toString();
}

QString TnData::getUrlLocalFile(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    const QFileInfo info(url.toLocalFile());
    return info.exists() && info.isFile() ? url.toLocalFile() : QString();
}
