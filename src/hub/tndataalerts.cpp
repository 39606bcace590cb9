// The alert log of the run, the rate-limited phone queue and the shared alert player.
#include "hub/tndata.h"

#include "tnmessage.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QAudioDevice>
#include <QMediaDevices>

Q_LOGGING_CATEGORY(lcAlerts, "tarnex.alerts")

void TnData::addAlertLog(const AlertLogItem &item)
{
    qCInfo(lcAlerts).noquote() << "Alert:" << item.winName << item.symbolName << item.message;
    alertLog.append(item);
    emit sig_NewAlertLog(item);
}

void TnData::addMobileAlert(const AlertLogItem &item)
{
    if (mobileAlertsOn != 1)
        return;
    const QDateTime now = nowUtc();
    // A window never opened counts as long past.
    if (!mobileMinuteStart.isValid() || mobileMinuteStart.secsTo(now) >= 60) {
        mobileMinuteStart = now;
        mobileMinuteCount = 0;
    } else if (mobileMinuteCount > 30) {
        return;
    }
    if (mobileHourStart.isValid() && mobileHourStart.secsTo(now) < 3600) {
        if (mobileHourCount > 300)
            return;
    } else {
        mobileHourStart = now;
        mobileHourCount = 0;
    }
    ++mobileMinuteCount;
    ++mobileHourCount;
    mobileAlertQueue.append(item);
}

void TnData::sendMobileAlerts()
{
    if (mobileAlertQueue.isEmpty())
        return;
    QJsonArray alerts;
    for (const AlertLogItem &item : std::as_const(mobileAlertQueue)) {
        alerts.append(QJsonObject{
                {QStringLiteral("b"), item.message},
                {QStringLiteral("m"), item.winName},
                {QStringLiteral("s"), item.symbolName},
                {QStringLiteral("at"), item.typeName},
                {QStringLiteral("av"), item.valueText},
                {QStringLiteral("d"), item.time.isValid()
                                              ? item.time.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                                              : QString()}});
    }
    // Sent once, whatever the link does with it: the reply is not awaited.
    mobileAlertQueue.clear();
    TnMessage message;
    message.setType(TnMessage::ocaUserMobileAlert);
    message.addString(TnMessage::ocfText, QString::fromUtf8(TnUtils::ArrayToJson(alerts)));
    sendRequest(&message, false);
    qCInfo(lcAlerts) << "Phone alerts sent:" << alerts.size();
}

bool TnData::audioOutputPresent()
{
    // Without any output device the media back end can fail inside its pipeline set-up:
    // sounds are switched off for the run instead.
    if (audioOutputState < 0) {
        audioOutputState = QMediaDevices::audioOutputs().isEmpty() ? 0 : 1;
        if (audioOutputState == 0) {
            soundAvailable = false;
            qCWarning(lcAlerts) << "No audio output device: sounds are off for this run";
        }
    }
    return audioOutputState == 1;
}

TnSoundPlayer *TnData::alertSoundPlayer()
{
    if (!alertPlayer)
        alertPlayer = new TnMediaSoundPlayer(this);
    return alertPlayer;
}
