#ifndef MARKETAVAILABILITY_H
#define MARKETAVAILABILITY_H

#include "tradingmodels/exchconnmodel.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class TnData;
class TnSymbolItem;

// The rules that decide, from the user's subscriptions, trading connections and account
// flags, which exchanges come through the user's own connections (feed, DoM), which
// carry the "CFD" prefix and how each instrument may be shown.
class MarketAvailability
{
public:
    // The whole computation over the hub's lists: exchanges, sub-markets, instruments
    // and recent symbols get their results (TnData::buildTickerList).
    static void run(TnData &hub);

    // Phase 1 result for one exchange.
    struct Exchange
    {
        bool connFeed = false;
        bool connDom = true;
        bool cfd = false;
    };
    // What an instrument reads of its exchange and sub-market records.
    struct ExchangeView
    {
        QString name;
        QString origName;
        int utcOffset = 0;
        bool connFeed = false;
        bool connDom = true;
    };
    struct SubMarketView
    {
        QString name;
        bool avail = false;
    };
    struct SubMarket
    {
        int id = 0;
        QString name;
    };

    // The hub's fixed market sets.
    void takeFixedSets(const TnData &hub);

    // groupName: the exchange's group name (no colon). For exchange 22, the sub-markets
    // that a connection lists are added to availSubMarkets.
    Exchange rateExchange(int exchId, const QString &groupName,
                          const QList<SubMarket> &subMarkets22, QSet<int> *availSubMarkets) const;
    static QString shownName(const QString &origName, bool cfd);
    // Phase 2 for one instrument; a missing record reads as a default view.
    void rateSymbol(TnSymbolItem &sym, const ExchangeView &x, const SubMarketView &s);

    // Inputs.
    QList<ExchConnItem> connections;
    QHash<int, int> userMarkets;
    QHash<int, int> userInstruments;
    bool propAccount = false;
    bool propAccountFunded = false;
    bool accType38Present = false;
    QDateTime now;

    QSet<int> futuresGroups;
    QSet<int> propTradeGroups;
    QSet<int> tickerGroupsB;
    QSet<int> cmeGroups;
    QSet<int> userMarketGroups;
    QSet<int> moexGroups;
    QSet<QString> moexConnCodes;
    QSet<int> propSymbols;

    // Output: an instrument-only subscription of a CQG market was seen.
    bool connCQG = false;

private:
    bool connectionCounts(const ExchConnItem &c) const;
};

#endif // MARKETAVAILABILITY_H
