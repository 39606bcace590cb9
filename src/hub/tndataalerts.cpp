// The alert log of the run, the rate-limited phone queue and the shared alert player.
#include "hub/tndata.h"

#include <QLoggingCategory>
#include <QAudioDevice>
#include <QMediaDevices>

Q_LOGGING_CATEGORY(lcAlerts, "tarnex.alerts")

void TnData::addAlertLog(const AlertLogItem &item)
{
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
