/*
 * Rates all exchanges first and the instruments second, because an instrument takes its names,
 * feed and DoM from the stored result of its exchange. run copies the hub's lists, flags and time
 * into a local object, so the rating methods work on that copy and their arguments. Sub-market
 * availability is found while rating exchanges and has to be in the hub before the instruments are
 * rated. connCQG builds up over all instruments and goes to the hub afterwards. The recent symbols
 * come last, as they copy from the rated instruments.
 */
#include "market/marketavailability.h"

#include "hub/tndata.h"
#include "market/tnsymbolitem.h"

namespace {
const QString kQuik = QStringLiteral("QUIK");
const QString kCqg = QStringLiteral("CQG");
const QString kDcqg = QStringLiteral("DCQG");
const QString kRt = QStringLiteral("RT");
constexpr int kIce = 22;
constexpr int kEurex = 16;
// In seconds: a dropped connection counts for 10 minutes, one with a MOEX code for 30.
constexpr qint64 kStaleSecs = 600;
constexpr qint64 kMoexStaleSecs = 1800;

bool isCryptoSymbol(const QString &symbol)
{
    // An exact, case-sensitive match. These symbols do not raise connCQG in rateSymbol.
    return symbol == QLatin1String("BTC") || symbol == QLatin1String("ETH")
           || symbol == QLatin1String("MBT") || symbol == QLatin1String("MET");
}
} // namespace

// Has to run before the rating methods, which with empty sets would find no exchange in any group.
void MarketAvailability::takeFixedSets(const TnData &hub)
{
    futuresGroups = hub.futuresGroups;
    propTradeGroups = hub.propTradeGroups;
    tickerGroupsB = hub.tickerGroupsB;
    cmeGroups = hub.cmeGroups;
    userMarketGroups = hub.userMarketGroups;
    moexGroups = hub.moexGroups;
    moexConnCodes = hub.moexConnCodes;
    propSymbols = hub.propSymbols;
}

// A connection that is down still counts for a while after its last connection; QUIK
// always counts.
bool MarketAvailability::connectionCounts(const ExchConnItem &c) const
{
    // Tested first, so that neither a live state nor the QUIK code brings back an inactive
    // connection.
    if (c.active == 0)
        return false;
    if (c.state != 0 || c.code == kQuik)
        return true;
    if (!c.lastConn.isValid())
        return false;
    const qint64 limit = moexConnCodes.contains(c.code) ? kMoexStaleSecs : kStaleSecs;
    // The limit is inclusive: at 12:00:00 with 600 seconds, a last connection at 11:50:00 counts
    // and one at 11:49:59 does not.
    return c.lastConn >= now.addSecs(-limit);
}

MarketAvailability::Exchange
MarketAvailability::rateExchange(int exchId, const QString &groupName,
                                 const QList<SubMarket> &subMarkets22,
                                 QSet<int> *availSubMarkets) const
{
    // For a group named "AB" the feed key is "AB:" and the DoM key "DOM_AB:".
    const QString g = groupName + QLatin1Char(':');
    const QString d = QLatin1String("DOM_") + g;
    Exchange r;
    r.connDom = !futuresGroups.contains(exchId);
    // A futures exchange starts with the prefix unless the user's market entry for it is 0. An
    // available feed can still remove it further down.
    const auto um = userMarkets.constFind(exchId);
    r.cfd = (um != userMarkets.cend() && um.value() == 0) ? false
                                                           : futuresGroups.contains(exchId);
    bool found = false;
    bool avail = false;
    for (const ExchConnItem &c : connections) {
        if (!connectionCounts(c))
            continue;
        // For a MOEX exchange such a connection is enough by itself, whatever it lists. For other
        // exchanges it says nothing and is skipped.
        if (moexConnCodes.contains(c.code)) {
            if (moexGroups.contains(exchId)) {
                avail = true;
                break;
            }
            continue;
        }
        if (exchId == kIce) {
            // This branch never breaks off, since each further connection may list more
            // sub-markets.
            for (const SubMarket &s : subMarkets22) {
                if (!c.avlExch.contains(groupName + s.name + QLatin1Char(':')))
                    continue;
                if (availSubMarkets)
                    availSubMarkets->insert(s.id);
                found = true;
                r.connDom = c.avlExch.contains(d) || c.code != kCqg;
            }
            continue;
        }
        if (c.avlExch.contains(g)) {
            // Feed without DoM: the search goes on because a later connection may offer both, and
            // found keeps the feed if none does.
            if (!c.avlExch.contains(d) && (c.code == kCqg || c.code == kRt)) {
                found = true;
                r.connDom = false;
                continue;
            }
            r.connDom = true;
            avail = true;
            break;
        }
        // This code counts for a CME exchange even when the connection does not list the group.
        if (c.code == kDcqg && cmeGroups.contains(exchId)) {
            found = true;
            r.connDom = true;
        }
    }
    if (found)
        avail = true;
    if (!avail && accType38Present && exchId != kEurex && propTradeGroups.contains(exchId))
        avail = true;
    if (avail)
        r.cfd = false;
    // Removes the prefix without granting a feed; connFeed follows avail alone.
    if (propAccountFunded && propTradeGroups.contains(exchId))
        r.cfd = false;
    r.connFeed = avail;
    return r;
}

QString MarketAvailability::shownName(const QString &origName, bool cfd)
{
    return cfd ? QLatin1String("CFD ") + origName : origName;
}

void MarketAvailability::rateSymbol(TnSymbolItem &sym, const ExchangeView &x,
                                    const SubMarketView &s)
{
    sym.exchName = x.name;
    sym.fullExchName = x.name;
    sym.utcOffset = x.utcOffset;
    if (sym.sm > 0) {
        if (sym.idExch == 2 || sym.idExch == 12)
            sym.fullExchName = s.name;
        else if (sym.idExch == kIce)
            sym.fullExchName = sym.exchName + QLatin1Char(' ') + s.name;
    }
    // Cleared first because the function can return early and items are rated again on later runs.
    sym.isAllow = sym.endOfDay = sym.delayed = sym.connFeed = sym.connDom = false;

    const auto um = userMarkets.constFind(sym.idExch);
    // A market entry wins; the single instrument is looked up only without one. In both maps a
    // nonzero value means delayed.
    if (um != userMarkets.cend()) {
        sym.isAllow = true;
        sym.delayed = um.value() != 0;
    } else {
        const auto ui = userInstruments.constFind(sym.id);
        if (ui != userInstruments.cend()) {
            sym.isAllow = true;
            sym.delayed = ui.value() != 0;
            // origName undoes both the possible "CFD" prefix and the sub-market part set above.
            sym.exchName = x.origName;
            sym.fullExchName = x.origName;
            if (userMarketGroups.contains(sym.idExch) && !isCryptoSymbol(sym.symbol))
                connCQG = true;
        }
    }

    const bool live = sym.isAllow && !sym.delayed;
    // A live subscription skips this block. A delayed one can be lifted to live by a prop account
    // but never drops to end-of-day, since isAllow is already set.
    if (!live) {
        if ((propAccount || propAccountFunded) && propSymbols.contains(sym.id)) {
            sym.isAllow = true;
            sym.endOfDay = false;
            sym.delayed = false;
        } else if (!sym.isAllow) {
            // Without any right, only exchanges in this set are shown, as end-of-day. The others
            // leave with all flags false.
            if (!tickerGroupsB.contains(sym.idExch))
                return;
            sym.isAllow = true;
            sym.endOfDay = true;
            sym.delayed = false;
        }
    }
    sym.connFeed = x.connFeed;
    sym.connDom = x.connDom;
    // A connection may list only some sub-markets, so the feed follows the sub-market here, while
    // DoM stays that of the exchange.
    if (sym.idExch == kIce && sym.sm > 0)
        sym.connFeed = s.avail;
}

void MarketAvailability::run(TnData &hub)
{
    MarketAvailability a;
    a.takeFixedSets(hub);
    if (hub.exchConnModel)
        a.connections = hub.exchConnModel->list();
    a.userMarkets = hub.userMarkets;
    a.userInstruments = hub.userInstruments;
    a.propAccount = hub.propAccount;
    a.propAccountFunded = hub.propAccountFunded;
    a.accType38Present = hub.accType38Present;
    a.now = hub.nowUtc();

    QList<SubMarket> subs22;
    for (auto it = hub.subMarketHash.cbegin(); it != hub.subMarketHash.cend(); ++it) {
        if (it->eid == kIce)
            subs22.append({it.key(), it->name});
    }
    for (TnData::ExchangeItem &e : hub.exchangeHash) {
        QSet<int> listed;
        const Exchange r = a.rateExchange(e.id, TnData::exchGroupName(e.id), subs22, &listed);
        for (int id : std::as_const(listed))
            hub.subMarketHash[id].avail = true;
        e.connFeed = r.connFeed;
        e.connDom = r.connDom;
        e.name = shownName(e.origName, r.cfd);
    }

    for (TnSymbolItem *sym : std::as_const(hub.symbolList.items)) {
        ExchangeView x;
        const auto xi = hub.exchangeHash.constFind(sym->idExch);
        if (xi != hub.exchangeHash.cend())
            x = {xi->name, xi->origName, xi->utcOffset, xi->connFeed, xi->connDom};
        SubMarketView s;
        const auto si = hub.subMarketHash.constFind(sym->sm);
        if (si != hub.subMarketHash.cend())
            s = {si->name, si->avail};
        a.rateSymbol(*sym, x, s);
    }
    // Only the change from false to true is signalled, so repeated runs do not notify again.
    if (a.connCQG && !hub.connCQG) {
        hub.connCQG = true;
        emit hub.sig_ConnKindsChanged();
    }

    hub.refreshSymbolInfoCache();
    // Views see the copied values when they next read the rows.
    for (SymbolHistItem &row : hub.symbolHistModel.rows) {
        const int i = hub.symbolList.indexOfId(row.symbolId);
        // A recent symbol that is not in the list keeps its earlier values.
        if (i < 0)
            continue;
        const TnSymbolItem *sym = hub.symbolList.items.at(i);
        row.exchName = sym->fullExchName;
        row.idSecType = sym->idSecType;
        row.endOfDay = sym->endOfDay;
        row.isAllow = sym->isAllow;
    }
}
