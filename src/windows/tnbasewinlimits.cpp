// The window base's limit services: the limit test of one value and of a stored cell,
// the local alert it raises, the limit dialog hook and the limit templates of a class.
#include "windows/tnbasewin.h"

#include "limits/limitapplyg.h"
#include "limits/limitlist.h"
#include "limits/limitrulecheck.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "limits/tnlimit.h"
#include "limits/tnlimittemplate.h"
#include "app/tnutils.h"
#include "windows/tnwinmodel.h"

#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>

// Turns a tested value into cell state and, when a row or the point-of-control rule asks for it,
// into a local alert. checkLimitAlertState wraps checkLimitAlert for cells kept in a store, and
// both alert kinds end in showLocalAlert. applyLimitRules runs the same rule check with nothing
// read from the window or hub, so a job can use it on a snapshot. The template methods copy rows
// as JSON between a limit set and the hub's store, where class name, template name and data type
// together identify an entry.
Q_DECLARE_LOGGING_CATEGORY(lcLimits)

namespace {

// QThread::currentThread() finds the thread through the library's thread data on each
// call; a thread's answer never changes, so each thread keeps it.
QThread *callingThread()
{
    // Null means this thread has not asked yet. Each thread has its own copy, so no lock is
    // needed.
    thread_local QThread *current = nullptr;
    if (!current)
        current = QThread::currentThread();
    return current;
}

} // namespace

// Works on its arguments alone: the caller supplies volumeKind and alertsOff, which
// checkLimitAlert reads from the instrument and the hub. The row returned through alertRow belongs
// to the rules, so they must outlive its use.
bool TnBaseWin::applyLimitRules(const LimitRules &rules, int volumeKind, qint64 value,
                                qint64 value2, const QTime &time, LimitCellState &state,
                                bool alertAllowed, bool alertsOff, bool isMax, int hlSide,
                                int ocSide, bool hidden, const LimitItem **alertRow)
{
    LimitRuleCheck::DayTime at(time);
    return LimitRuleCheck::apply(rules, volumeKind, value, value2, at, state, alertAllowed,
                                 alertsOff, isMax, hlSide, ocSide, hidden, alertRow);
}

void TnBaseWin::checkLimitAlert(TnLimit *limit, int contrId, qint64 value, qint64 value2,
                                const QDateTime &time, double price, LimitCellState *state,
                                LimitTypes::DataType type, bool alertAllowed, bool isMax,
                                const QString &valueText, SymbolInfoItem *sym, int hlSide,
                                int ocSide, bool newPoc, int pocShift, bool *matched,
                                bool hidden)
{
    // A worker job would read a list the GUI thread may refill, and could create one.
    if (callingThread() != thread()) {
        qCWarning(lcLimits) << "Limit test off the GUI thread ignored; jobs test a snapshot";
        return;
    }
    // An explicit instrument wins over the window's own. It decides the volume kind of the test
    // and how prices are written in the messages.
    SymbolInfoItem *tested = sym ? sym : symbol;
    if (!limit || !state || !tested)
        return;
    // The true argument makes a missing list, so the result is used without a null check.
    LimitList *list = limit->getLimitList(type, true);
    // The list's own snapshot: renewed only when its rows changed.
    const LimitRules &rules = list->cachedRules();
    const LimitItem *alertRow = nullptr;
    LimitRuleCheck::DayTime at(time);
    // Colours the state whether or not alerts are allowed; alertAllowed false only ends the work
    // after this step.
    const bool hit = LimitRuleCheck::apply(rules, tested->trt, value, value2, at, *state,
                                           alertAllowed, hub->alertsDisabled, isMax, hlSide,
                                           ocSide, hidden, &alertRow);
    // Only ever set, never cleared, so a caller can gather several tests in one flag and must
    // start it at false.
    if (matched && hit)
        *matched = true;
    if (!alertAllowed)
        return;
    // Independent of any row match. The shift must be at least the configured pips: with pips 3, a
    // pocShift of 3 alerts and 2 does not.
    const bool pocAlert = rules.alertNewPOC && rules.poc.alert && newPoc
                          && rules.poc.pips <= pocShift && !hub->alertsDisabled;
    // Most calls show nothing: the alert settings are read only for an alert.
    if (!alertRow && !pocAlert)
        return;
    // Copies: an alert may run code that edits the list and so renews its snapshot.
    const LimitPocAlert poc = rules.poc;
    const LimitItem hitRow = alertRow ? *alertRow : LimitItem();
    // These switches cover the whole list and are combined with the row's own, so a row alert
    // logs, sends, focuses or shows a message only when both agree. The POC alert uses its own set
    // instead.
    const bool alertLog = rules.alertLog;
    const bool alertSend = rules.alertSend;
    const bool alertFocus = rules.alertFocus;
    const bool alertMsg = rules.alertMsg;

    const bool beep = hub->alertProp.getBool(QStringLiteral("AlertBeep"));
    const QString appSound = hub->alertProp.getString(QStringLiteral("AlertSound"));
    const QString typeName = LimitList::DataTypeToHumanStr(type);
    // A POC alert raised alone carries a null id; raised together with a row alert, it carries
    // that row's id.
    const QUuid ruleId = alertRow ? alertRow->uuid : QUuid();
    if (alertRow) {
        const LimitItem &row = hitRow;
        // Written before the alert is shown. The flag also makes checkLimitAlertState keep the
        // cell when no colour applies.
        state->alerted = true;
        state->alertThreshold = row.value;
        QString message = tr("Above ") + TnData::volumeToShortStrStatic(row.value);
        if (!std::isnan(price))
            message += tr(" Price ") + TnData::priceToStr(tested, price, 0);
        showLocalAlert(tested, ruleId, valueText, type, alertLog && row.alertLog,
                       alertSend && row.alertSend, message, beep,
                       TnUtils::getSoundUrl(row.alertSound, appSound),
                       alertFocus && row.alertFocus, row.alertRepeat,
                       alertMsg && row.alertMsg, typeName + QLatin1Char(' ') + message,
                       contrId, value, std::numeric_limits<double>::quiet_NaN());
    }
    // Not an alternative to the row alert: one value can raise both, the row's first. This one
    // passes the real price, so the dialog is told it has one, while the row alert passes NaN.
    if (pocAlert) {
        const QString message = tr("New POC at %1").arg(TnData::priceToStr(tested, price, 0));
        showLocalAlert(tested, ruleId, valueText, type, poc.log, poc.send, message, beep,
                       TnUtils::getSoundUrl(poc.sound, appSound), poc.focus, poc.repeat, poc.msg,
                       typeName + QLatin1Char(' ') + message, contrId, value, price);
    }
}

// The cell is tested as a local copy and written back afterwards. key and store must stay valid
// throughout, because an alert may run other code in between.
void TnBaseWin::checkLimitAlertState(TnLimit *limit, int contrId, qint64 value, qint64 value2,
                                     const QDateTime &time, double price, quint64 *key,
                                     LimitCellStore *store, LimitTypes::DataType type,
                                     bool alertAllowed, bool isMax, const QString &valueText,
                                     SymbolInfoItem *sym, int hlSide, int ocSide, bool newPoc,
                                     int pocShift, bool *matched, bool hidden)
{
    if (!key || !store)
        return;
    LimitCellState cell;
    LimitApplyG::reset(cell);
    // Key 0 means nothing is stored yet. A key whose entry is gone from the store starts from the
    // reset cell as well.
    if (*key != 0) {
        const auto it = store->cells.constFind(*key);
        if (it != store->cells.constEnd())
            cell = *it;
    }
    checkLimitAlert(limit, contrId, value, value2, time, price, &cell, type, alertAllowed, isMax,
                    valueText, sym, hlSide, ocSide, newPoc, pocShift, matched, hidden);
    if (cell.isApply || cell.alerted) {
        // Counting up before use keeps 0 free as the "no cell" mark: a counter at 7 gives key 8. A
        // cell that already has a key keeps it.
        if (*key == 0)
            *key = ++store->counter;
        store->cells.insert(*key, cell);
    } else if (*key != 0) {
        // A keyed cell that no longer matches is still written back, otherwise its old colour
        // would remain. An unkeyed cell without a match takes no entry.
        store->cells.insert(*key, cell);
    }
}

void TnBaseWin::showLocalAlert(SymbolInfoItem *sym, const QUuid &ruleId, const QString &valueText,
                               int dataType, bool log, bool send, const QString &message,
                               bool beep, const QUrl &sound, bool focus, bool repeat,
                               bool showMsg, const QString &fullText, int contrId, qint64 value,
                               double price)
{
    const QString symbolName = sym ? sym->getName(contrId, false) : QString();
    QString text = valueText;
    if (text.isEmpty()) {
        const auto type = LimitTypes::DataType(dataType);
        // These types are written in the short form without the instrument; the others are
        // formatted for the instrument.
        const bool plain = type == LimitTypes::trades || type == LimitTypes::spread
                           || type == LimitTypes::barSize || type == LimitTypes::ticks
                           || type == LimitTypes::cash || type == LimitTypes::deltaPers;
        text = plain ? hub->volumeToShortStr(value) : hub->volumeToStr(value, sym);
    }

    // Replay mode keeps alerts out of the log and off the phone; sound, focus and message still
    // work.
    if ((log || send) && !simulator) {
        AlertLogItem item;
        item.ruleId = ruleId;
        item.symbolId = sym ? sym->id : 0;
        item.symbolName = symbolName;
        // The raising window's clock; a window without an instrument gives no time.
        item.time = symbol ? shiftedNow(symbol->utcOffset) : QDateTime();
        item.valueText = text;
        item.className = className;
        item.winName = shortName + titleText;
        item.message = message;
        item.typeName = LimitList::DataTypeToHumanStr(dataType);
        item.winUuid = winUuid;
        item.dataType = dataType;
        if (log)
            hub->addAlertLog(item);
        // The same item is reused with other names, so this must follow the log entry: the phone
        // gets the window name without its title and the symbol with its contract code.
        if (send) {
            item.winName = shortName;
            item.symbolName = sym ? sym->getNameWithContrCode(contrId) : QString();
            hub->addMobileAlert(item);
        }
    }

    // Read once, before the sound code below changes it. While an alert sound is playing, further
    // alerts do not pull the window to the front again.
    const bool playing = hub->alertPlayer
                         && hub->alertPlayer->playbackState() == QMediaPlayer::PlayingState;
    if (focus && qmlWin && !playing) {
        hub->unHideApp();
        callQml("tnRequestActivate");
    }

    if (beep && hub->soundAvailable && hub->audioOutputPresent()) {
        QUrl url = sound;
        if (simulator) {
            const QUrl replay = TnUtils::localSoundUrl(
                    hub->alertProp.getString(QStringLiteral("ReplayAlertSound")));
            if (!replay.isEmpty())
                url = replay;
        }
        TnSoundPlayer *player = hub->alertSoundPlayer();
        // The same sound is not restarted, unless a repeat turns a single play into a loop.
        const bool play = !playing || player->source() != url || (repeat && player->loops() == 1);
        // For the same sound already playing, a repeat request restarts it if it was set to play
        // once, but leaves it alone if it already loops.
        if (play) {
            if (playing)
                player->stop();
            // Emptying the source first makes the next call a real change even when the url is the
            // one already loaded.
            player->setSource(QUrl());
            player->setSource(url);
            player->setLoops(repeat ? QMediaPlayer::Infinite : 1);
            hub->setLastSoundTime();
            player->play();
        }
    }

    if (showMsg) {
        if (qmlWin) {
            // Without a price, alertPrice and alertText keep the values of the last alert that had
            // one.
            const bool withPrice = !std::isnan(price);
            if (withPrice) {
                alertPrice = price;
                alertText = text;
            }
            callQml("alertDialogShow", {symbolName, fullText, withPrice});
        }
        return;
    }
    const int row = hub->winCtrlIdxByObjName(objName);
    // A row already marked is left alone, so a run of alerts updates the model once.
    if (row >= 0 && !hub->winModel->rows.at(row).alert) {
        hub->winModel->rows[row].alert = true;
        hub->winModel->updateRow(row);
    }
}

// ---- Limit dialog and templates ----

void TnBaseWin::showLimitDialog(TnLimit *&slot, const QString &typeKey, const QString &caption)
{
    // The false argument means opening the dialog does not create a list.
    LimitList *list = slot ? slot->getLimitList(LimitList::StrToDataType(typeKey), false) : nullptr;
    if (!list || !qmlWin)
        return;
    callQml("limitDialogShow", {typeKey, caption, QVariant::fromValue<QObject *>(list),
                                QVariant::fromValue<QObject *>(slot)});
}

void TnBaseWin::saveLimitTemplate(QString pName, QString pType, TnLimit *pLimit)
{
    TnLimitTemplate *store = hub->limitTemplates;
    if (!store || !pLimit)
        return;
    const LimitTypes::DataType type = LimitList::StrToDataType(pType);
    int at = store->indexOf(className, pName, type);
    if (at < 0) {
        store->items.append(new LimitTemplateItem(className, pName, type));
        at = int(store->items.size()) - 1;
    }
    // Copying through JSON leaves the template independent of later edits to the set. A template
    // of the same name, class and type is overwritten.
    store->items.at(at)->list.fromJson(pLimit->getLimitList(type, true)->toJson());
    hub->saveUserSelfParam(QStringLiteral("globalLimitTemplate"), store, true);
    createLimitTemplateList(pType);
}

void TnBaseWin::loadLimitTemplate(QString pName, QString pType, TnLimit *pLimit)
{
    TnLimitTemplate *store = hub->limitTemplates;
    if (!store || !pLimit)
        return;
    const LimitTypes::DataType type = LimitList::StrToDataType(pType);
    const int at = store->indexOf(className, pName, type);
    if (at < 0)
        return;
    LimitList *list = pLimit->getLimitList(type, true);
    // Refills the existing list object instead of replacing it, so pointers to it stay good. The
    // change signals follow once the rows are complete.
    list->fromJson(store->items.at(at)->list.toJson());
    list->emitChanged();
    list->emitPocAlertPropsChanged();
}

void TnBaseWin::deleteLimitTemplate(QString pName, QString pType)
{
    TnLimitTemplate *store = hub->limitTemplates;
    if (!store)
        return;
    const int at = store->indexOf(className, pName, LimitList::StrToDataType(pType));
    if (at < 0)
        return;
    delete store->items.takeAt(at);
    hub->saveUserSelfParam(QStringLiteral("globalLimitTemplate"), store, true);
    createLimitTemplateList(pType);
}

void TnBaseWin::createLimitTemplateList(QString pType)
{
    QList<IdNameItem> names;
    const LimitTypes::DataType type = LimitList::StrToDataType(pType);
    if (const TnLimitTemplate *store = hub->limitTemplates) {
        for (const LimitTemplateItem *item : store->items) {
            if (item->objType == className && item->dataType == type)
                names.append({0, item->name});
        }
    }
    // Ignores case; names that differ only in case, such as "Abc" and "abc", keep their store
    // order.
    std::stable_sort(names.begin(), names.end(), [](const IdNameItem &a, const IdNameItem &b) {
        return a.name.toLower() < b.name.toLower();
    });
    // Runs without a store too, which empties the list.
    limitTemplates.setRows(names);
}
