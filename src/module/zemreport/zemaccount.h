#ifndef ZEMACCOUNT_H
#define ZEMACCOUNT_H

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

// One partner-firm account as the account list reply gives it: every value a JSON string
// (a number as its decimal text); a missing value or one that is no valid number reads
// as 0, a missing text as empty.
struct ZemAccount
{
    int id = 0;
    QString accName;
    int startBal = 0;
    QDate beginDate;
    QDate endDate;
    QString propType;
    QString propName;
    int consistency = 0;
    double balLastPayout = 0;
    int target = 0;
    bool active = false;
    int lock = 0;
    bool completed = false;
    QDateTime lockDate;
    QString lockReason;
    bool hasLastWd = false;
    QDate lastWd;
    bool hasTotalWd = false;
    int totalWd = 0;
    double amount = 0;
    double highAmount = 0;
    double lowAmount = 0;
    QString days;
    QString maxLots;
    QString tradeSymbols;
    int tradingDay = 0;
    double bestDay = 0;
    int maxDrawdown = 0;
    double drawdown = 0;
    int dayLoss = 0;

    static ZemAccount fromJson(const QJsonObject &o);
    // The id of an element of the account array (0 when missing or malformed).
    static int idOf(const QJsonObject &o);
};

// The partner firm's rules: rounding, its trading date, the offers and the profit target.
namespace ZemRules {

enum State { Met = 1, Open = 0, Broken = -1, Danger = -2 };

// Nearest whole number, halves away from zero; a positive x whose x + 0.5 lies within a
// relative 1e-12 of the next whole number goes to that number.
qint64 roundHalfAway(double x);
// Whole number at or above x.
qint64 roundUp(double x);
// The profit whose consistency share is the best day: best x 100 / consistency rounded up,
// a quotient within a relative 1e-9 of a whole number taken as that number.
qint64 consistencyNeed(double best, int consistency);

// The firm's trading day starts at 17:00 in the exchange's time: the date of the UTC time
// plus the exchange offset (minutes) plus 7 hours.
QDate tradingDate(const QDateTime &utcNow, int exchangeOffsetMin);

// Restart: an active QUALIFYING or PRACTICE account locked with code 2 or 3 whose end
// date is far enough after the trading date.
bool restartOffered(const ZemAccount &acc, const QDate &tradingDate);
// Extension: an active QUALIFYING account with a consistency rule.
bool extendOffered(const ZemAccount &acc);

// The profit target and the consistency condition. currentPct is -1 when no current
// percentage is shown. live: the variant of the live update for a funded account.
struct Target
{
    double goal = 0;
    bool consistencyOk = true;
    int currentPct = -1;
};
Target profitTarget(const QString &type, double best, int consistency, double current,
                    int target, double balLastPayout, bool live);

// "Consistency Target 30%" with " (current 40%)" when a percentage is known.
QString consistencyText(int consistency, int currentPct);
int consistencyState(const Target &t, double current);

} // namespace ZemRules

#endif // ZEMACCOUNT_H
