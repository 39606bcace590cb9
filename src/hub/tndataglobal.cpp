/*
 * Passes the user's general and sound options between the property sets the dialogs edit and the
 * stored settings, and puts them into effect. In applyGlobalProp and soundPropToJson a flag picks
 * the direction of the copy. The general options then reach the update timer, the style, the
 * module windows and the display sleep setting, while the mobile alert choices are also sent to
 * the backend. Both methods need the settings object to exist; loginText copes without it.
 */
#include "hub/tndata.h"

#include "models/colorpalette.h"
#include "app/diaginfo.h"
#include "app/platformglue.h"
#include "windows/tnbasewin.h"
#include "models/tnidnamemodel.h"
#include "tnmessage.h"
#include "settings/tnsettings.h"
#include "windows/tnwinmodel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcGlobal, "tarnex.global")

void TnData::applyGlobalProp(bool fromMachine)
{
    const QString autoRunKey = QStringLiteral("AutoRun");
    const QString intervalKey = QStringLiteral("ChartUpdateInterval");
    // With fromMachine the values stored on this computer overwrite those in the set; otherwise
    // the set is written back to the settings. AutoRun and ChartUpdateInterval are the two values
    // handled this way.
    if (fromMachine) {
        globalProp.setBool(autoRunKey, settings->autoRun);
        // Smaller stored values leave the set's own value.
        if (settings->chartUpdateInterval >= 20)
            globalProp.setInt(intervalKey, settings->chartUpdateInterval);
    } else {
        settings->setAutoRun(globalProp.getBool(autoRunKey));
        settings->setChartUpdateInterval(globalProp.getInt(intervalKey));
    }
    globalProp.setString(QStringLiteral("Username"), settings->login);
    globalProp.setString(QStringLiteral("TarnexVer"),
                         QStringLiteral(TARNEX_VERSION) + QStringLiteral(" M"));
    // Read from the set after both branches, so either direction ends with the timer matching it.
    // A stored 10 is below 20 and was not copied, so the timer gets the set's own interval; a
    // stored 20 is used.
    updateTimer.setInterval(globalProp.getInt(intervalKey));

    const QString style = globalProp.getString(QStringLiteral("Style"));
    // setStyle is called by name with a QVariant, the type QML functions take for untyped
    // parameters. The colours below are set even when there is no main window.
    if (mainWin)
        QMetaObject::invokeMethod(mainWin, "setStyle", Q_ARG(QVariant, style));
    TnBaseProp::setStyleColors(style);

    // Every module window re-reads its panel scales, then the window list is re-sorted.
    if (winModel) {
        // The loop walks a copy of the list, so a QML call that adds or removes windows cannot
        // upset it.
        const QList<WinListItem> rows = winModel->rows;
        // The last row is left out: three rows visit 0 and 1, and a single row visits none.
        for (int i = 0; i + 1 < rows.size(); ++i) {
            const TnBaseWin *win = rows.at(i).win;
            QQuickWindow *qml = win ? win->qmlWin : nullptr;
            // Windows without this function are passed over; invoking a missing method would log a
            // warning for each of them.
            if (qml && qml->metaObject()->indexOfMethod("updateScaleFactor()") >= 0)
                QMetaObject::invokeMethod(qml, "updateScaleFactor");
        }
    }
    applyWindowsOrder();

    // Once taken, the inhibition lasts until the program ends.
    if (globalProp.getBool(QStringLiteral("DisableScreenSaver")))
        PlatformGlue::disableDisplaySleep();
}

void TnData::applyGlobalHotkey()
{
    // Only announces the change. globalHotkeyProc reads the hotkey set again at each key press, so
    // it needs no refresh here.
    emit sig_ApplyGlobalHotkey();
}

void TnData::soundPropToJson(bool toDialog)
{
    if (toDialog) {
        // The mobile flags are integers and only 1 counts as on; any other value shows as off in
        // the dialog.
        alertProp.setBool(QStringLiteral("MobileTrades"), mobileTradeAlertsOn == 1);
        alertProp.setBool(QStringLiteral("MobileLocal"), mobileAlertsOn == 1);
        alertProp.setString(QStringLiteral("AlertSound"), settings->alertSound);
        alertProp.setString(QStringLiteral("PriceAlertSound"), settings->priceAlertSound);
        alertProp.setString(QStringLiteral("ReplayAlertSound"), settings->replayAlertSound);
        alertProp.setString(QStringLiteral("MarketTradeSound"), settings->marketTradeSound);
        alertProp.setString(QStringLiteral("LimitTradeSound"), settings->limitTradeSound);
        alertProp.setString(QStringLiteral("StopTradeSound"), settings->stopTradeSound);
        return;
    }
    settings->setAlertSound(alertProp.getString(QStringLiteral("AlertSound")));
    settings->setPriceAlertSound(alertProp.getString(QStringLiteral("PriceAlertSound")));
    settings->setReplayAlertSound(alertProp.getString(QStringLiteral("ReplayAlertSound")));
    settings->setMarketTradeSound(alertProp.getString(QStringLiteral("MarketTradeSound")));
    settings->setLimitTradeSound(alertProp.getString(QStringLiteral("LimitTradeSound")));
    settings->setStopTradeSound(alertProp.getString(QStringLiteral("StopTradeSound")));
    // Written back as exactly 1 or 0. This has to come before the JSON below, which sends these
    // two members as numbers.
    mobileTradeAlertsOn = alertProp.getBool(QStringLiteral("MobileTrades")) ? 1 : 0;
    mobileAlertsOn = alertProp.getBool(QStringLiteral("MobileLocal")) ? 1 : 0;

    // Only the mobile choices go to the backend; the sound names stay in the settings. The
    // direction towards the dialog has returned earlier, so opening it sends nothing.
    QJsonObject choice;
    choice.insert(QStringLiteral("mob_alert"), mobileAlertsOn);
    choice.insert(QStringLiteral("mob_alert_trade"), mobileTradeAlertsOn);
    TnMessage message;
    message.setType(TnMessage::ocaSaveAlertSendProp);
    message.addString(TnMessage::ocfText,
                      QString::fromUtf8(QJsonDocument(choice).toJson(QJsonDocument::Compact)));
    // Held until the link is back when it is down.
    SocketSendData(backendSocket, message, true, false);
}

void TnData::defaultColorPalette()
{
    // Fills the colour dialog's model and the custom colour set in one call.
    ColorPalette::fill(colorDialogModel, customColorProp);
}

QString TnData::loginText() const
{
    // Gives an empty text while there are no settings, so it can be called early.
    return settings ? settings->login : QString();
}

void TnData::initDiagInfo()
{
    // The hub is the parent and deletes the object with itself. Each call creates a new one, so
    // call it once.
    diagInfo = new DiagInfo(this);
}
