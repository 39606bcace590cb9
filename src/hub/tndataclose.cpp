// Closing module windows and the application: questions, soft and hard exit.
#include "hub/tndata.h"

#include "app/platformglue.h"

#include "tradingmodels/accountlistmodel.h"
#include "windows/tnbasewin.h"
#include "cache/tncache.h"
#include "trading/tntrading.h"
#include "windows/tnwinmodel.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QSslSocket>

#include <cstdlib>

Q_LOGGING_CATEGORY(lcClose, "tarnex.close")

namespace {

// The timed trade-out order keeps working after the user has gone.
constexpr int kTradeOutOrderType = 7;

} // namespace

QString TnData::appCloseText() const
{
    // Positions outrank orders: with both present only the positions line appears, and with
    // neither the closing question stands alone. A missing account model or trading object counts
    // as nothing open.
    bool positions = false;
    bool orders = false;
    if (accountModel && trading) {
        for (const AccountItem &acc : std::as_const(accountModel->items)) {
            // A demo account is skipped unless it is also a prop account, so a plain demo with a
            // position of size 2 gives no warning while a prop demo does.
            if (!acc.isProp && acc.isDemo)
                continue;
            for (const TradePosItem &pos : std::as_const(trading->positions)) {
                // A record can stay in the list with size 0; only a nonzero size, long or short,
                // counts as open.
                if (pos.accId == acc.id && pos.size != 0)
                    positions = true;
            }
            for (const TradeOrderItem &order : std::as_const(trading->orders)) {
                if (order.accId == acc.id && order.type != kTradeOutOrderType)
                    orders = true;
            }
        }
    }
    QString text;
    if (positions)
        text = tr("You have open positions.") + QLatin1Char('\n');
    else if (orders)
        text = tr("You have working orders.") + QLatin1Char('\n');
    return text + tr("Are you sure you want to close Tarnex?");
}

void TnData::closeRequest(QObject *page)
{
    if (closing)
        return;
    // A null page stands for the main window. An object that is not a TnBaseWin casts to null and
    // the request is dropped.
    auto *win = qobject_cast<TnBaseWin *>(page ? page : mainMarketWatch);
    if (!win)
        return;
    // The main window always asks, whatever ConfirmWindowClose says, because closing it ends the
    // application.
    if (win == mainMarketWatch) {
        questionDialogShow(win->qmlWin, QStringLiteral("close"), appCloseText(),
                           tr("confirmation"), 0, tr("Yes"), tr("No"), 0, false,
                           Qt::WindowModal, 0);
        return;
    }
    // An independent window without a snapshot name asks even when ConfirmWindowClose is off. With
    // the option off and a snapshot name set, the window closes at once through
    // closeRequestReplay.
    const bool losesSettings = win->independentMode && win->snapshotName.isEmpty();
    if (!globalProp.getBool(QStringLiteral("ConfirmWindowClose")) && !losesSettings) {
        closeRequestReplay(win);
        return;
    }
    QString text = tr("Are you sure you want to close this window?");
    if (losesSettings)
        text += QLatin1Char(' ') + tr("All settings will be lost!");
    questionDialogShow(win->qmlWin, QStringLiteral("close"), text, tr("confirmation"), 0,
                       tr("Yes"), tr("No"), 0, false, Qt::WindowModal, 0);
}

void TnData::closeRequestReplay(QObject *page)
{
    auto *win = qobject_cast<TnBaseWin *>(page);
    if (closing || !win)
        return;
    // Closing the main window is the soft exit: closeProc saves the data and shuts down the other
    // windows itself.
    if (win == mainMarketWatch) {
        closeProc(false);
        return;
    }
    QQuickWindow *qml = win->qmlWin;
    if (!qml)
        return;
    // The flag is set and the QML clean-up called while the window still exists. deleteLater then
    // leaves the object alive until control is back in the event loop, so a handler of this window
    // that led here can still return.
    qml->setProperty("closeAccepted", true);
    QMetaObject::invokeMethod(qml, "callQmlDestroyed");
    qml->hide();
    qml->deleteLater();
}

void TnData::closeRequestByName(const QString &name)
{
    if (closing)
        return;
    const int row = winCtrlIdxByObjName(name);
    if (row >= 0 && winModel->rows.at(row).win)
        closeRequest(winModel->rows.at(row).win);
}

void TnData::destroyPage(const QString &objectName)
{
    const int row = winCtrlIdxByObjName(objectName);
    if (row < 0)
        return;
    WinListItem &item = winModel->rows[row];
    TnBaseWin *win = item.win;
    // The row is emptied before it is removed, so the model holds no pointer to a window about to
    // be deleted. The item reference must not be used after removeRows.
    item.win = nullptr;
    item.objectName.clear();
    if (win) {
        if (win == mainMarketWatch)
            mainMarketWatch = nullptr;
        win->deleteLater();
    }
    winModel->removeRows(row, 1);
}

void TnData::closeProc(bool hardClose)
{
    if (closing)
        return;
    // Set before any other step, since closing windows and processEvents can lead back here. From
    // then on closeRequest, closeRequestReplay and closeProc return at once, and nothing in these
    // methods resets it.
    closing = true;
    checkTimer.stop();
    updateTimer.stop();
    timeTimer.stop();
    savePropTimer.stop();
    if (hardClose) {
        // Changed user parameters reach the local cache only.
        exitRequested = true;
        saveUserData(true);
        closeAllWins(false);
        if (backendSocket) {
            // Signals are cut first, so the abort does not call back into the hub. The abort drops
            // data not yet written, unlike the soft exit below.
            backendSocket->disconnect(this);
            backendSocket->abort();
        }
        // The cache writer's queue dies with the process: what was saved lands first.
        if (cache)
            cache->flushWrites();
        qCInfo(lcClose) << "Hard exit";
        appClosing = true;
        if (exitHook)
            exitHook(true);
        else
            std::_Exit(0);
        return;
    }
    saveUserData(true);
    // The layout is saved before closeAllWins, while the windows it describes are still open, and
    // only when the window list has more than two rows.
    if (winModel && winModel->rowCount() > 2)
        saveLayout(QStringLiteral("Last Close"));
    closeAllWins(false);
    // Events queued by the closing windows are delivered while the socket is still connected;
    // after that it gets a short wait to write what it holds.
    QCoreApplication::processEvents();
    if (backendSocket) {
        TnBaseUtils::waitForWritten(backendSocket, 50);
        backendSocket->disconnect(this);
        backendSocket->disconnectFromHost();
    }
    qCInfo(lcClose) << "Exit";
    appClosing = true;
    if (exitHook)
        exitHook(false);
    else
        QCoreApplication::exit(0);
}

void TnData::hideApp()
{
    if (mainWin)
        PlatformGlue::appHide();
}

void TnData::unHideApp()
{
    if (mainWin)
        PlatformGlue::appUnhide();
}
