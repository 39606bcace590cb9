// Brackets on a position and stops to breakeven.
#include "trading/tntrading.h"

#include "trading/orderwords.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "trading/tradeconnitem.h"

#include <cmath>

// Sends brackets for a position and pulls its stop orders to the entry price plus an offset.
// Adding brackets routes by account: account 1 goes to the replay book, any other needs an
// authenticated link, and the log line is written last. The breakeven move works from the stored
// positions and orders: it computes one target on the tick grid and passes each matching order to
// moveOrder.
void TnTrading::addBrackets(QObject *page, int account, int instrument, const QString &accountName,
                            const SymbolInfoItem *symbol, const OrderParam &brackets)
{
    const QString wn = page ? page->objectName() : QString();
    // The account check comes last because it can open a dialog; brackets that are off or empty
    // end here without one.
    if (brackets.state == 0
        || (brackets.stop_loss == 0 && brackets.take_profit == 0 && brackets.tralling_stop == 0)
        || checkDataOnlyAcc(account, wn))
        return;
    const QString name = symbol ? symbol->getName(instrument, false) : QString();
    const QString logText = QStringLiteral("acc=") + accountName + QStringLiteral("; symbol=")
                            + name + QStringLiteral("; AddBrackets: ")
                            + bracketText(brackets, symbol);
    if (account == 1) {
        if (!replayBook) {
            showInfo(wn, tr("WARNING"), tr("Trading on the replay account is not available."));
            return;
        }
        replayBook->addBrackets(instrument, brackets);
        writeOrderLog(logText);
        return;
    }
    TradeConnItem *link = getAccConnection(account, true, wn);
    if (!link)
        return;
    TnMessage m;
    m.setType(TnMessage::odaAddBrackets);
    m.addInt(TnMessage::odfIdAcc, account);
    m.addInt(TnMessage::odfIdInstr, instrument);
    addBracketBlock(m, brackets);
    TradeAction a;
    a.windowName = wn;
    a.account = account;
    a.instrument = instrument;
    a.title = tr("Add Brackets");
    // A false result skips the log line below.
    if (!sendAndRecord(link, m, a, nullptr, 0, &bracketRequests))
        return;
    writeOrderLog(logText);
}

void TnTrading::moveStopToBreakeven(QObject *page, int account, int instrument, int ticks)
{
    if (account == 1)
        return;
    const int idx = positionIndex(account, instrument);
    if (idx < 0)
        return;
    const TradePosItem &p = positions.at(idx);
    double target = std::numeric_limits<double>::quiet_NaN();
    if (!std::isnan(p.avgPrice) && p.symbol) {
        const double tick = p.symbol->md;
        // The offset is toward profit: up for a long position, down for a short one.
        const int sign = p.size < 0 ? -1 : 1;
        // With avgPrice 100, a tick of 0.25 and ticks 2, the target is 100.5 for a long position
        // and 99.5 for a short one.
        target = p.avgPrice + sign * ticks * tick;
        if (!OrderWords::fuzzyEqual(tick, 0.0) && tick != 0.0) {
            const double q = target / tick;
            qint64 n = std::llround(q);
            // llround takes a quotient of 100.4999999999 down to 100. When 101 and q + 0.5 compare
            // as equal, the half was only lost to binary error, so n becomes 101.
            if (q > 0 && OrderWords::fuzzyEqual(double(n + 1), q + 0.5))
                n += 1;
            target = tick * double(n);
        }
    }
    if (p.size == 0 || std::isnan(target) || std::isnan(p.lastPrice))
        return;
    // The last price must already be past the target: a long position with target 100.5 needs more
    // than 100.5, a short one with target 99.5 needs less than 99.5.
    if (p.size > 0 ? !(p.lastPrice > target) : !(p.lastPrice < target))
        return;
    if (OrderWords::fuzzyEqual(p.lastPrice, target) || orders.isEmpty())
        return;
    const int stopSide = p.size > 0 ? -1 : 1;
    QList<qint64> stops;
    for (const TradeOrderItem &o : std::as_const(orders)) {
        // Stops already at the target are left out, so a repeated call does not move them again.
        if (o.accId == account && o.symId == instrument && o.type == 2 && o.side == stopSide
            && o.comment.contains(QLatin1String("S/L=")) && !OrderWords::fuzzyEqual(o.price, target))
            stops.append(o.id);
    }
    // Moves change the list, so the ids are collected first.
    for (qint64 id : std::as_const(stops))
        moveOrder(page, account, id, target, false, false);
}
