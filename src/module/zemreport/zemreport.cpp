/*
 * Drives a window that shows one partner account at a time, with its rules, its daily table and
 * its live balance. loadAccList asks for the accounts, onSelectAccount fills the panel and the
 * rules from the chosen one and requests its daily report, and updateRules then follows the live
 * trade values. Replies come back through slot_UserDataRep, which finds the handler by the stored
 * request id; an id of 0 means that nothing is awaited. searchMode marks a list an admin looked up
 * by login, and it holds back the automatic reloads.
 */
#include "module/zemreport/zemreport.h"

#include "module/zemreport/zemdailyreport.h"
#include "module/zemreport/zemreportmodeltypes.h"

#include "tradingmodels/accountitem.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "trading/tntrading.h"
#include "app/tnutils.h"

#include <QDesktopServices>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

Q_LOGGING_CATEGORY(lcZemReport, "tarnex.zemreport")

const QString ZemReport::kGtcReferral = QStringLiteral("zedoru");

namespace {

// Tells a real change from rounding noise. The tolerance grows with the larger value, about 5e-8
// at 50000; two zeros are equal, while 0 and 0.01 are not.
bool relativeEqual(double a, double b)
{
    return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}

QString shortDate(const QDate &date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

// Puts the sign before the currency: -250 gives "-$" followed by the digits of 250.
QString signedAmount(qint64 v)
{
    return QStringLiteral("%1$%2").arg(v < 0 ? QStringLiteral("-") : QString(),
                                       TnData::intToStr(std::abs(v)));
}

} // namespace

// Works without a hub: the property objects are still created, but no settings are loaded and no
// request is sent. The defaults are set before loadSettings runs.
ZemReport::ZemReport(TnData *hub, const QString &objName, bool isLayout)
    : TnTableWin(hub, objName, QStringLiteral("Zem Trade Report"), QStringLiteral("Zem"),
                 isLayout, QStringLiteral("ZemReport"))
{
    menuDesktop = true;
    // Runs loadDelayOrders once, a second after the start; starting it again while it waits begins
    // the second anew, so several quick starts lead to one load.
    delayReload.setSingleShot(true);
    delayReload.setInterval(1000);
    connect(&delayReload, &QTimer::timeout, this, &ZemReport::loadDelayOrders);
    if (hub) {
        connect(hub, &TnData::sig_AccountListChanged, this, &ZemReport::slot_AccountListChanged);
        if (hub->trading)
            connect(hub->trading, &TnTrading::updateAccState, this, &ZemReport::onUpdateAccState);
        if (hub->qmlType)
            connect(hub->qmlType, &TnQmlType::customAlert, this, &ZemReport::slot_CustomAlert);
    }
    prop.createZemReportProp();
    colVisible.createZemReportColumns();
    colSize.setDefaultZemReport();
    if (!hub)
        return;
    loadSettings();
    TnMessage packages;
    packages.setType(TnMessage::ocaGetPropPracticeList);
    packageReqId = hub->sendRequest(&packages);
    if (hub->exchangeHash.contains(3))
        exchangeOffset = hub->exchangeHash.value(3).utcOffset;
}

bool ZemReport::isSetAddr() const
{
    return hub && hub->userInfo.isSetAddr;
}

QString ZemReport::country() const
{
    return hub ? hub->userInfo.country : QString();
}

QString ZemReport::columnKey(int col) const
{
    return TnBaseProp::zemReportColumnKeys().value(col);
}

// Needs a hub. At 22:30 UTC with an offset of -300 minutes it is 17:30 at the exchange; 7 hours
// more give 00:30, so the next date is returned.
QDate ZemReport::tradingDate() const
{
    return ZemRules::tradingDate(hub->utcDateTime(), exchangeOffset);
}

QString ZemReport::money(double value) const
{
    return TnData::moneyToStr(0, QStringLiteral("$"), false, value);
}

// ---- Account list ----

void ZemReport::loadAccList(QString pSearch)
{
    if (!qmlWin)
        return;
    // Forgets the report under way, so that its late reply can't fill the table that is emptied
    // here. currentAccId is kept on purpose, because accountListReply uses it to choose the same
    // account again.
    reportReqId = 0;
    tradeBalance = 0;
    const QString search = pSearch.trimmed();
    callQml("clearAll");
    rules.clear();
    tradedSymbols.clear();
    table.clearRows();
    adjustColSize(QString());
    StartBusy(false, 100);

    TnMessage request;
    request.setType(TnMessage::ocaGetPropAccountReq);
    // A search needs both the admin right and a text other than blanks; in all other cases the own
    // list is requested and searchMode is switched off.
    searchMode = hub->propAdmin && !search.isEmpty();
    if (searchMode)
        request.addString(TnMessage::ocfLogin, TnData::safeString(search));
    qmlWin->setProperty("isAlienAcc", searchMode);
    accListReqId = hub->sendRequest(&request);
}

void ZemReport::accountListReply(const QString &data)
{
    accListReqId = 0;
    QJsonObject reply;
    if (!TnUtils::JsonToObject(data.toUtf8(), &reply)) {
        qCWarning(lcZemReport) << "Unreadable partner account list, nothing changed";
        busyCheckStop();
        return;
    }
    // The friends count and the bonus are written only for the own list, so a searched login
    // doesn't replace them.
    if (!searchMode) {
        setCtrlText(QStringLiteral("txtFriends"),
                    TnData::intToStr(qint64(reply.value(QLatin1String("f")).toDouble())));
        const QJsonValue bonus = reply.value(QLatin1String("b"));
        // The bonus may come as text or as a number; a value that is not finite is shown as 0.
        const double b = bonus.isString() ? bonus.toString().toDouble() : bonus.toDouble();
        setCtrlText(QStringLiteral("txtBonus"),
                    TnData::moneyToStr(0, QStringLiteral("€"), false, std::isfinite(b) ? b : 0));
    }
    accountArray = QJsonArray();
    // "acc" is a JSON array packed as text inside the reply, so it is parsed a second time. If
    // that fails, the account list becomes empty, whereas an unreadable outer reply leaves the old
    // list in place.
    const QString accText = reply.value(QLatin1String("acc")).toString();
    if (!TnUtils::JsonToArray(accText.toUtf8(), &accountArray)) {
        qCWarning(lcZemReport) << "Partner account array unreadable:" << accText.left(80);
        accountArray = QJsonArray();
    }
    QList<IdNameItem> rows;
    bool currentListed = false;
    for (const QJsonValue &v : std::as_const(accountArray)) {
        const QJsonObject o = v.toObject();
        IdNameItem row;
        row.id = ZemAccount::idOf(o);
        row.name = o.value(QLatin1String("acc_name")).toString();
        // The check for a positive id matters because a malformed id reads as 0, which is also the
        // value of currentAccId when nothing is chosen.
        currentListed = currentListed || (row.id == currentAccId && row.id > 0);
        rows.append(row);
    }
    accountsList.setRows(rows);
    // Keeps the current account if it is still listed, else takes the first row. The rows are set
    // before this, so the chosen id already exists in the list; with an empty list or a first id
    // of 0 nothing is chosen.
    const int chosen = currentListed ? currentAccId : (rows.isEmpty() ? 0 : rows.first().id);
    if (chosen > 0)
        setCtrlVal(QStringLiteral("cbAccount"), chosen);
    busyCheckStop();
}

void ZemReport::packageListReply(const QString &data)
{
    packageReqId = 0;
    QJsonArray arr;
    if (!TnUtils::JsonToArray(data.toUtf8(), &arr)) {
        qCWarning(lcZemReport) << "Unreadable partner package list, the list stays";
        return;
    }
    QList<IdNameItem> rows;
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        rows.append({ZemAccount::idOf(o), o.value(QLatin1String("name")).toString()});
    }
    practiceList.setRows(rows);
}

// ---- The shown account ----

void ZemReport::liveValues(double *position, double *trade, double *fees) const
{
    *position = *trade = *fees = 0;
    // The three results are already zero here, so callers can add them without a check when the
    // hub has no such account.
    if (!hub || !hub->trading || !hub->getAccount(currentAccId))
        return;
    // Each position counts with its own coefficient: an openPL of 100 at 0.5 adds 50. The fees are
    // one figure per account and are taken as they are.
    for (const TradePosItem &p : std::as_const(hub->trading->positions)) {
        if (p.accId != currentAccId)
            continue;
        *position += p.openPL * p.currCoeff;
        *trade += p.tradeBalance * p.currCoeff;
    }
    *fees = hub->trading->accountMoney.value(currentAccId).feeBroker;
}

// Everything of the previous account is cleared before the new one is looked up, so an unknown id
// leaves an empty panel. With currentAccId at 0 updateRules returns at once, and with reportReqId
// at 0 a late report of the old account is ignored.
void ZemReport::onSelectAccount(int id)
{
    reportReqId = 0;
    currentAccId = 0;
    tradeBalance = 0;
    currentProfit = 0;
    bestDay = 0;
    acc = ZemAccount();
    periodFrom = periodTo = QDate();
    setCtrlVisible(QStringLiteral("txtWithdrawal"), false);
    rules.clear();
    tradedSymbols.clear();
    table.clearRows();
    QJsonObject found;
    bool listed = false;
    for (const QJsonValue &v : std::as_const(accountArray)) {
        if (ZemAccount::idOf(v.toObject()) == id) {
            found = v.toObject();
            listed = true;
            break;
        }
    }
    if (!listed || !qmlWin)
        return;
    acc = ZemAccount::fromJson(found);
    currentAccId = id;
    periodFrom = acc.beginDate;
    periodTo = acc.endDate;
    const bool funded = acc.propType == QLatin1String("FUNDED");
    // The name needs the real start balance, 50000 giving "$50K", so it is built before a funded
    // account has its balance set to 0 below.
    const QString nameText = acc.propName + QStringLiteral(" $")
                             + QString::number(ZemRules::roundHalfAway(acc.startBal / 1000.0))
                             + QLatin1Char('K');
    // From here on a funded account's profit is its whole amount, and the colours of high, low and
    // current follow their plain sign.
    if (funded)
        acc.startBal = 0;

    if (searchMode && (acc.hasLastWd || acc.hasTotalWd)) {
        QString text = tr("Withdrawal: ");
        if (acc.hasLastWd)
            text += shortDate(acc.lastWd) + QLatin1Char(' ');
        if (acc.hasTotalWd)
            text += QStringLiteral("$%1").arg(acc.totalWd);
        setCtrlText(QStringLiteral("txtWithdrawal"), text);
        setCtrlVisible(QStringLiteral("txtWithdrawal"), true);
    }

    QString status;
    // Only "Eligible" (1) and "Open" (0) have a value of their own; blocked, ineligible and closed
    // accounts all keep -1. completed wins over every lock, and lock 6 reads as closed even on an
    // active account.
    int statusVal = -1;
    if (acc.completed) {
        status = tr("Eligible");
        statusVal = 1;
    } else if (acc.active && acc.lock != 6) {
        if (acc.lock == 0) {
            status = tr("Open");
            statusVal = 0;
        } else {
            status = funded ? tr("Blocked") : tr("Ineligible");
        }
    } else {
        status = tr("Closed");
    }
    QString lockText;
    QString lockReason;
    if (acc.lock != 0) {
        lockText = acc.lockDate.toString(QLocale::system().dateFormat(QLocale::ShortFormat)
                                         + QStringLiteral(" hh:mm:ss"));
        if (acc.lock != 6)
            lockReason = acc.lockReason;
    }
    if (ZemRules::restartOffered(acc, tradingDate()))
        qmlWin->setProperty("allowReset", true);
    if (ZemRules::extendOffered(acc))
        qmlWin->setProperty("allowExtend", true);
    callQml("setAccState", {acc.propType, nameText, status, statusVal, lockText, lockReason});

    setCtrlText(QStringLiteral("txtBegin"), shortDate(acc.beginDate));
    setCtrlText(QStringLiteral("txtEnd"), shortDate(acc.endDate));
    setCtrlText(QStringLiteral("txtDaysComplete"), acc.days);
    setCtrlText(QStringLiteral("txtBuyPower"), acc.maxLots + QLatin1Char('L'));
    setCtrlText(QStringLiteral("accStatHigh"), money(double(ZemRules::roundHalfAway(acc.highAmount))));
    setCtrlText(QStringLiteral("accStatLow"), money(double(ZemRules::roundHalfAway(acc.lowAmount))));
    // Passes distances from the start balance: with a start of 50000, a high of 50800 gives 800
    // and a low of 49500 gives -500.
    callQml("setHighLowColor", {acc.highAmount - acc.startBal, acc.lowAmount - acc.startBal});

    tradedSymbols = acc.tradeSymbols;
    QSet<int> seen;
    QString symbols;
    for (const QString &part : tradedSymbols.split(QLatin1Char(','))) {
        const QStringList pieces = part.split(QLatin1Char(':'));
        bool ok = false;
        // Only parts with exactly one colon and a number before it count. In "7:1,7:2,9" the first
        // part names symbol 7, the second is a repeat, and the third has no colon, so it is
        // skipped.
        const int symId = pieces.size() == 2 ? pieces.first().trimmed().toInt(&ok) : 0;
        if (!ok || seen.contains(symId))
            continue;
        int reqId = 0;
        if (const SymbolInfoItem *sym = hub->getSymbolInfo(symId, &reqId)) {
            seen.insert(symId);
            symbols += sym->symbol + QLatin1Char(' ');
        }
    }
    setCtrlText(QStringLiteral("cptSymbols"), symbols);

    double position = 0, trade = 0, fees = 0;
    // A searched account starts from the figures of the list alone, with nothing added for today.
    if (!searchMode)
        liveValues(&position, &trade, &fees);
    // Has to come before updateRules, which looks for the rule rows and compares with the
    // currentProfit and bestDay set here.
    fillRules(trade - fees);

    // Sent before updateRules on purpose: a pending reportReqId makes updateRules stop before its
    // own report request, which would otherwise be a second one.
    requestReport();
    updateRules();

    if (acc.active && funded && (acc.lock == 0 || acc.lock == 3) && !searchMode) {
        const double live = acc.amount + position + trade - fees;
        // Offered once the live balance falls below the drawdown limit plus a third of
        // maxDrawdown. With a drawdown of -2000 and a maxDrawdown of 2000 the bound is -2000 + 666
        // = -1334, so a live balance of -1500 qualifies. The third is a whole-number division.
        if (double(ZemRules::roundHalfAway(acc.drawdown) + acc.maxDrawdown / 3) > live)
            qmlWin->setProperty("allowReQualifying", true);
    }
}

// Builds the rule list from scratch, leaving out rules whose limit is not set. todayResult is the
// trade balance less fees, without the open positions.
void ZemReport::fillRules(double todayResult)
{
    using namespace ZemRules;
    QList<IdNameItem> rows;
    if (acc.tradingDay > 0) {
        // Too few days are still open while the account is active and broken once it is not: 4 of
        // 5 days gives Open or Broken, 5 gives Met. A text that is no number counts as 0 days.
        const int state = acc.days.toInt() >= acc.tradingDay ? Met : acc.active ? Open : Broken;
        rows.append({state, tr("Trade a minimum of %1 days").arg(acc.tradingDay)});
    }
    // An amount of 51000, a start of 50000 and 300 today make a profit of 1300.
    currentProfit = acc.amount - acc.startBal + todayResult;
    bestDay = std::max(acc.bestDay, todayResult);
    const Target t = profitTarget(acc.propType, bestDay, acc.consistency, currentProfit,
                                  acc.target, acc.balLastPayout, false);
    if (t.goal > 0) {
        const int state = currentProfit >= t.goal ? Met : acc.active ? Open : Broken;
        rows.append({state, tr("Reach the $%1 profit target")
                                    .arg(TnData::intToStr(roundHalfAway(t.goal)))});
    }
    const qint64 d = roundHalfAway(acc.drawdown);
    if (acc.dayLoss > 0) {
        QString text = tr("Do not hit or exceed the $%1 Daily Loss Limit")
                               .arg(TnData::intToStr(acc.dayLoss));
        int state = Broken;
        // Only lock 3 marks this rule as broken.
        if (acc.lock != 3) {
            state = Met;
            const qint64 e = roundHalfAway(acc.amount - acc.dayLoss);
            const bool evaluated = acc.propType == QLatin1String("QUALIFYING")
                                   || acc.propType == QLatin1String("FUNDED");
            // For the two evaluated types the balance is named only if the daily limit is hit
            // before the drawdown limit. An amount of 50000 with a dayLoss of 1000 gives 49000: it
            // is shown for a drawdown limit of 48000, but not for 49500.
            if (acc.lock == 0 && (e > d || !evaluated))
                text += tr(" (balance below %1)").arg(signedAmount(e));
        }
        rows.append({state, text});
    }
    if (acc.maxDrawdown > 0)
        rows.append({acc.lock == 2 ? Broken : Met,
                     tr("Do not allow your Account Balance to go below %1").arg(signedAmount(d))});
    if (acc.consistency > 0)
        rows.append({consistencyState(t, currentProfit),
                     consistencyText(acc.consistency, t.currentPct)});
    if (acc.lock == 1)
        rows.append({Broken, tr("Only trade permitted products during the permitted times")});
    rules.setRows(rows);
}

// An empty text means that the present one stays. A row that would not change is left alone, so
// the view isn't refreshed for nothing, and an index outside the list, such as -1 for a rule not
// found, is ignored.
void ZemReport::setRuleRow(int row, int state, const QString &text)
{
    if (row < 0 || row >= rules.rows.size())
        return;
    IdNameItem &item = rules.rows[row];
    if (item.id == state && (text.isEmpty() || item.name == text))
        return;
    item.id = state;
    if (!text.isEmpty())
        item.name = text;
    rules.updateRow(row);
}

// Recomputes the live figures of the shown account; it runs on account state signals, after a
// selection and from reportReply. The open positions count in the balance, but not in the profit
// that the rules use.
void ZemReport::updateRules()
{
    if (currentAccId == 0 || !qmlWin)
        return;
    double position = 0, trade = 0, fees = 0;
    liveValues(&position, &trade, &fees);
    const double live = acc.amount + position + trade - fees;
    const double today = trade - fees;
    // The best day only grows here: when today's result falls back, the peak reached stays the
    // base for the consistency rule.
    if (today > bestDay)
        bestDay = today;
    const double profit = acc.amount - acc.startBal + today;
    if (!relativeEqual(profit, currentProfit) && bestDay > 0 && acc.consistency > 0) {
        currentProfit = profit;
        const ZemRules::Target t =
                ZemRules::profitTarget(acc.propType, bestDay, acc.consistency, currentProfit,
                                       acc.target, acc.balLastPayout, true);
        int targetRow = -1, consistencyRow = -1;
        for (int i = 0; i < rules.rows.size(); ++i) {
            const QString &name = rules.rows.at(i).name;
            // The rows are recognised by words in their text, so the texts made by fillRules and
            // consistencyText have to keep these words.
            if (targetRow < 0 && name.contains(QLatin1String("profit target")))
                targetRow = i;
            if (consistencyRow < 0 && name.contains(QLatin1String("Consistency")))
                consistencyRow = i;
        }
        if (t.goal > 0 && targetRow >= 0)
            setRuleRow(targetRow, currentProfit >= t.goal ? ZemRules::Met : ZemRules::Open, {});
        if (consistencyRow >= 0)
            setRuleRow(consistencyRow, ZemRules::consistencyState(t, currentProfit),
                       ZemRules::consistencyText(acc.consistency, t.currentPct));
    }
    // Cut toward zero, not rounded: 50123.9 is shown as 50123.
    setCtrlText(QStringLiteral("accStatCurrent"), money(std::trunc(live)));
    callQml("setCurrColor", {live - acc.startBal});
    callQml("setStatColor");

    // Today's row follows the live trade balance; another day asks the whole report again.
    if (relativeEqual(trade, tradeBalance) || reportReqId != 0)
        return;
    // Stored only once the change is acted on. A change seen while a report is pending therefore
    // still differs at the next update and is handled then.
    tradeBalance = trade;
    // Row 0 is the average, so today can only be row 1, and two rows are needed before it is read.
    if (table.rows.size() >= 2 && table.rows.at(1).date == tradingDate()) {
        table.setRowTexts(1, {{ZemReportModelTypes::ClosePlRole, money(trade - fees)},
                              {ZemReportModelTypes::FeeRole, money(fees)}});
    } else {
        requestReport();
    }
}

void ZemReport::requestReport()
{
    TnMessage report;
    report.setType(TnMessage::ocaGetPropReport);
    report.addInt(TnMessage::orfAccId, currentAccId);
    // A newer request takes over the id, so only the reply to the last one is used.
    reportReqId = hub->sendRequest(&report);
    StartBusy(false, 100);
}

// ---- Daily report ----

void ZemReport::reportReply(const QString &data)
{
    reportReqId = 0;
    QJsonArray days;
    if (!TnUtils::JsonToArray(data.toUtf8(), &days)) {
        qCWarning(lcZemReport) << "Unreadable partner daily report, nothing changed";
        busyCheckStop();
        return;
    }
    const ZemDailyReport report = ZemDailyReport::build(days, bestDay);
    if (!days.isEmpty()) {
        // The period shrinks from the account's dates to the days really reported; chart uses it
        // for the average row, and the funded level below is judged by its first day. Without days
        // the account's dates stay.
        periodFrom = report.first;
        periodTo = report.last;
        // Adds today's result to a searched account: an amount of 50000 and a newest day of 250 on
        // the current trading date give 50250, and the rules are worked out again from that.
        if (searchMode && report.newestDate == tradingDate()) {
            acc.amount += report.newestNet;
            updateRules();
        }
    }
    table.setRows(report.rows);
    if (!report.rows.isEmpty())
        showDayStats(report);
    callQml("setFndLevel", {ZemDailyReport::fundedLevel(acc.propType, periodFrom, report.bigDays)});
    busyCheckStop();
}

void ZemReport::showDayStats(const ZemDailyReport &report)
{
    const auto rounded = [](double v) { return double(ZemRules::roundHalfAway(v)); };
    setCtrlText(QStringLiteral("accStatBestDay"), money(rounded(report.best)));
    setCtrlText(QStringLiteral("accStatWorstDay"), money(rounded(report.worst)));
    // Averages over winning days only; without any the field isn't written, which also avoids a
    // division by zero. The loss average below works the same way, with the minus added as text.
    if (report.winDays > 0)
        setCtrlText(QStringLiteral("accStatAvgWin"), money(rounded(report.winSum / report.winDays)));
    if (report.lossDays > 0)
        setCtrlText(QStringLiteral("accStatAvgLoss"),
                    QStringLiteral("-") + money(rounded(report.lossSum / report.lossDays)));
    callQml("setStatColor");
    // Days with a result of exactly 0 are not counted: 6 winning, 3 losing and 1 flat day give 600
    // / 9, shown as 67.
    const int counted = report.winDays + report.lossDays;
    if (counted > 0)
        setCtrlText(QStringLiteral("txtWinningDay"),
                    QString::number(ZemRules::roundHalfAway(report.winDays * 100.0 / counted)));
}

void ZemReport::chart(int row)
{
    if (!hub || row < 0 || row >= table.rowCount())
        return;
    // A viewer gone without a word is forgotten.
    if (!viewerName.isEmpty() && (!viewer || !hub->winCtrlByObjName(viewerName)))
        viewerName.clear();
    // One viewer is reused for all rows; a new one is opened only when no name is held.
    if (viewerName.isEmpty()) {
        TnBaseWin *page = nullptr;
        hub->runComponent(QStringLiteral("TradingViewer"), &page, false);
        if (!page)
            return;
        viewerName = page->objName;
        viewer = page;
        // By name: the viewer is any window class that offers these.
        const bool linked =
                connect(this, SIGNAL(sig_CloseTradingViewer()), page,
                        SLOT(slot_CloseTradingViewer()))
                && connect(this,
                           SIGNAL(sig_SetData(QString, QDate, QDate, QString, int, QString, bool,
                                              bool)),
                           page,
                           SLOT(slot_SetData(QString, QDate, QDate, QString, int, QString, bool,
                                             bool)))
                && connect(page, SIGNAL(sig_ClearTradingViewer(QString)), this,
                           SLOT(slot_ClearTradingViewer(QString)));
        // Connections by name are checked at run time, so a signature that differs shows up only
        // here. The chain stops at the first failure, and the viewer is still used after the
        // warning.
        if (!linked)
            qCWarning(lcZemReport) << "Trading Viewer" << viewerName << "not fully linked";
    }
    QDate from = periodFrom;
    QDate to = periodTo;
    QString symbols = tradedSymbols;
    // Row 0, the average, shows the whole period with all traded symbols; any other row shows its
    // single day with that day's tickers.
    if (row > 0) {
        from = to = table.rows.at(row).date;
        symbols = table.rows.at(row).tickers;
    }
    emit sig_SetData(viewerName, from, to, symbols, currentAccId, acc.accName,
                     to < tradingDate(), !searchMode);
    hub->requestActivateWin(viewerName);
}

void ZemReport::slot_ClearTradingViewer(QString name)
{
    // Only the viewer in use can be let go. The disconnect below cuts the way from this window to
    // the viewer, not the way back, so this check is also what drops later signals of a released
    // viewer.
    if (name.isEmpty() || name != viewerName)
        return;
    viewerName.clear();
    // A viewer let go keeps its data: neither hand-overs nor this window's close reach it.
    if (viewer)
        disconnect(this, nullptr, viewer, nullptr);
    viewer = nullptr;
}

// ---- Replies and hub signals ----

void ZemReport::slot_UserDataRep(int reqId, QString data, int msgType, int resCode)
{
    Q_UNUSED(msgType)
    if (reqId == 0)
        return;
    // The idle ids are 0, hence the check for 0 above. A reply whose id was replaced or reset
    // matches no branch and is dropped.
    if (reqId == accListReqId) {
        accountListReply(data);
    } else if (reqId == reportReqId) {
        reportReply(data);
    } else if (reqId == packageReqId) {
        packageListReply(data);
    } else if (reqId == delayReqId) {
        delayOrdersReply(data);
    } else if (orderReqs.contains(reqId)) {
        // take removes the entry as it is handed over, so each order request is answered once.
        orderReply(orderReqs.take(reqId), data, resCode);
    }
}

void ZemReport::slot_AccountListChanged()
{
    // A reload with an empty text would end the search and replace its result with the own list,
    // so it is skipped during a search.
    if (!searchMode)
        loadAccList(QString());
}

void ZemReport::slot_CustomAlert(QString alert, QString msg)
{
    Q_UNUSED(msg)
    if (alert == QLatin1String("reload_prop_acc") && !searchMode)
        loadAccList(QString());
}

void ZemReport::onUpdateAccState(int acc_id)
{
    // Id 0 stands for no chosen account, so it must not count as a match.
    if (acc_id != 0 && acc_id == currentAccId)
        updateRules();
}

// ---- Window hooks ----

void ZemReport::qmlInit()
{
    slot_UpdateTime();
    qmlWin->setProperty("isPartner", hub->userInfo.isRefId != 0);
    qmlWin->setProperty("promocode", hub->userInfo.promocode);
    startSettingsBusy();
    loadAccList(QString());
    if (hub->userInfo.refIdZem == kGtcReferral)
        callQml("viewGTC");
}

void ZemReport::fillSetupMenu()
{
    // The action name is the one onSetupMenu compares with, so both have to change together.
    addMenuItem(&setupMenu, tr("Delayed Orders"), QStringLiteral("delayed_orders"),
                TnSetupModel::ActionType, nullptr);
    addTableMenuItems(tr("Settings"));
}

void ZemReport::onSetupMenu(const QString &action, const QString &baseAction, const int paramInt)
{
    Q_UNUSED(baseAction)
    Q_UNUSED(paramInt)
    if (!qmlWin)
        return;
    if (action == QLatin1String("delayed_orders")) {
        // The orders are requested each time the dialog is opened, so it doesn't rely on an
        // earlier list.
        loadDelayOrders();
        runDialog(QStringLiteral("DelayOrderDialog"));
        return;
    }
    showTableDialog(action);
}

void ZemReport::onQmlDestroyed()
{
    // Only requests still awaited are cancelled. The ids then go to 0, so a reply already on its
    // way finds no handler, and the timer is stopped so that it can't start a new load for the
    // closed window.
    if (accListReqId != 0)
        hub->cancelRequest(accListReqId);
    if (reportReqId != 0)
        hub->cancelRequest(reportReqId);
    if (delayReqId != 0)
        hub->cancelRequest(delayReqId);
    if (packageReqId != 0)
        hub->cancelRequest(packageReqId);
    accListReqId = reportReqId = delayReqId = packageReqId = 0;
    delayReload.stop();
    viewerName.clear();
    emit sig_CloseTradingViewer();
}

QString ZemReport::referralLink(const QString &code) const
{
    QUrl url(hub ? hub->settings->partnerReferralSite : QString());
    QUrlQuery query(url);
    // Encoded by hand, because QUrlQuery leaves a plus sign as it is and servers often read that
    // as a space: "a+b" is sent as "a%2Bb". Query items already in the site address are kept.
    query.addQueryItem(QStringLiteral("refid"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString ZemReport::partnerPage(const QString &path) const
{
    QString site = hub ? hub->settings->partnerSite.trimmed() : QString();
    // Removes all slashes at the end, so that the one added below is the only one between site and
    // path.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    const QUrl url(site + QLatin1Char('/') + path, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An empty site leaves only "/" and the path, which has no host, so the result is empty;
    // callers have to expect that.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    return url.toString(QUrl::FullyEncoded);
}

bool ZemReport::openPartnerSite()
{
    const QUrl url(hub ? hub->settings->partnerSite : QString(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only web addresses go on to the desktop, which would otherwise open whatever program handles
    // the scheme, a file address for example.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qCWarning(lcZemReport) << "Partner site address is not an http(s) address:"
                               << url.toString();
        return false;
    }
    return QDesktopServices::openUrl(url);
}

// ---- Window record ----

void ZemReport::saveLayout(TnLayoutData *rec)
{
    // Only settings that differ from the defaults are written. The fields are fixed by
    // applyProperties, which reads prop, obj1 for the column visibility and obj2 for the sizes.
    if (!prop.isDefault)
        rec->prop = QString::fromUtf8(prop.toJson());
    if (!colVisible.isDefault)
        rec->obj1 = QString::fromUtf8(colVisible.toJson());
    if (!colSize.allDefaults)
        rec->obj2 = QString::fromUtf8(colSize.toJson());
}

void ZemReport::applyProperties()
{
    // An empty field means that nothing was stored, so the object keeps its present values.
    if (!layoutData.prop.isEmpty())
        prop.fromJson(layoutData.prop.toUtf8());
    if (!layoutData.obj1.isEmpty())
        colVisible.fromJson(layoutData.obj1.toUtf8());
    if (!layoutData.obj2.isEmpty())
        colSize.fromJson(layoutData.obj2.toUtf8());
    layoutData.clearObjects();
    // Settings can be applied before the window exists; then there is no list to refresh.
    if (qmlWin)
        callQml("updateListProperty");
}
