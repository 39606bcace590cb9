// The data hub's instrument catalogue (309, 313), its cache between runs, the market
// reference lists (335, 336, 337, 338, 339, 394) and the market availability of instruments.
#include "hub/tndata.h"

#include "market/marketavailability.h"

#include "tradingmodels/exchconnmodel.h"
#include "market/symbolinfoitem.h"
#include "cache/tncache.h"
#include "tnmessage.h"
#include "market/tnsymbolitem.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

// Reads the backend's JSON lists into the hub's tables and marks the parts the logon waits for as
// ready in logonProcState, calling startAfterLogon after each mark. The instrument list is held
// together with a sequence number, and both go to the cache so that loadCachedLists can restore
// them. Instrument details are merged into long-lived SymbolInfoItem objects, and the reply's
// request id then decides who is told. The tables are emptied only after the new text has been
// read, so an unreadable reply leaves the previous content in place.
Q_LOGGING_CATEGORY(lcCatalog, "tarnex.catalog")

namespace {

const QString kSymbolListCache = QStringLiteral("SymbolListCache");
const QString kTickerSeq = QStringLiteral("ticker_seq_sys");
const QString kSymbolHistCache = QStringLiteral("SymbolHistCache");

// Field 500 as a JSON array; false (with a log line) when it does not read.
bool listOf(const TnMessage &message, const char *what, QJsonArray &arr)
{
    QString text;
    message.getString(TnMessage::ocfText, text);
    if (TnUtils::JsonToArray(text.toUtf8(), &arr))
        return true;
    qCWarning(lcCatalog) << "Unreadable" << what << "list (type" << message.type() << "),"
                         << text.size() << "characters; the list is kept as it was";
    return false;
}

// A missing key or a value that is not a JSON number gives 0, so a number sent in quotes, such as
// "12", also reads as 0 here.
int intOf(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toInt();
}

QString textOf(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

// A decimal number sent as a text (a plain number is read too).
double decimalOf(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    // A missing value ends here too: its text is empty, the conversion fails and the result is 0.
    return ok ? d : 0;
}

// A JSON text held in a text value (or the array itself).
bool nestedArray(const QJsonValue &v, QJsonArray &arr)
{
    if (v.isArray()) {
        arr = v.toArray();
        return true;
    }
    return TnUtils::JsonToArray(v.toString().toUtf8(), &arr);
}

} // namespace

void TnData::loadCachedLists()
{
    cache->valueJSON(kSymbolHistCache, &symbolHistModel);
    // Unpacked into a temporary: an unreadable entry leaves the list as it is.
    TnSymbolList cached;
    if (cache->valueJSON(kSymbolListCache, &cached))
        symbolList.items.swap(cached.items);
    symbolList.tickerSeq = cache->valueInt(kTickerSeq, 0);
    qCInfo(lcCatalog) << "Cached instruments:" << symbolList.items.size() << "sequence"
                      << symbolList.tickerSeq << "recent symbols:" << symbolHistModel.rowCount();
}

void TnData::MsgTickerListProc(const TnMessage &message)
{
    QString text;
    message.getString(TnMessage::ocfText, text);
    TnSymbolList parsed;
    if (!parsed.fromJson(text.toUtf8())) {
        // The list and its cache stay; the sequence is not taken, so the next logon asks again.
        qCWarning(lcCatalog) << "Unreadable instrument list," << text.size()
                             << "characters; keeping" << symbolList.items.size() << "instruments";
        // An unreadable reply fails the logon only when there is no instrument to fall back on.
        // With a cached list in memory, control goes on below and the logon continues on that
        // list.
        if (symbolList.items.isEmpty()) {
            failLogon(QStringLiteral("instrument list"));
            return;
        }
    } else {
        // After the swap the previous items sit in parsed, which lives until the function returns.
        symbolList.items.swap(parsed.items);
        // The sequence comes from userInfo, not from this message. It is taken only together with
        // a list that was read, so the stored number matches the stored instruments.
        symbolList.tickerSeq = userInfo.instrSeqSys;
        cache->setValueJSONLater(kSymbolListCache, &symbolList);
        cache->setValueInt(kTickerSeq, symbolList.tickerSeq);
        qCInfo(lcCatalog) << "Instrument list:" << symbolList.items.size() << "sequence"
                          << symbolList.tickerSeq;
    }
    logonProcState.tickerListReady = true;
    if (logonProcState.wasCompleted)
        refreshSymbolInfoCache();
    // A list that arrives after the catalogue was built needs a new availability run before the
    // views are told. Before that point there is nothing to rebuild.
    if (logonProcState.catalogueBuilt) {
        buildTickerList();
        emit sig_ExchConnChanged();
    }
    startAfterLogon();
}

// Works in two stages: every row updates or creates a detail item, then the request id is answered
// in one of three ways. It completes the logon's history step, completes the symbol selections
// waiting for it, or goes out as sig_TickerInfoReady.
void TnData::MsgTickerInfoProc(const TnMessage &message)
{
    int reqId = 0;
    message.getInt(TnMessage::ocfReqId, reqId);
    QString text;
    message.getString(TnMessage::ocfText, text);
    QJsonArray arr;
    // There is no return here on purpose of the id: the answer stage below must still run, or the
    // logon step or the windows waiting on this request would go on waiting.
    if (!TnUtils::JsonToArray(text.toUtf8(), &arr)) {
        qCWarning(lcCatalog) << "Unreadable instrument details, request" << reqId;
    }
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        const int id = intOf(o, "id");
        SymbolInfoItem *item = symbolInfoCache.value(id, nullptr);
        if (!item) {
            // Details of an instrument that is neither cached nor in the list are skipped, as
            // there is no base entry to copy.
            const int index = symbolList.indexOfId(id);
            if (index < 0)
                continue;
            // The detail item starts as a copy of the list entry. symbolInfoStore shares ownership
            // of it while symbolInfoCache holds only a plain pointer, so an item must not leave
            // the store while the cache still names it. The pointer is taken before the move,
            // which empties made.
            auto made = std::make_shared<SymbolInfoItem>(*symbolList.items.at(index));
            item = made.get();
            symbolInfoStore.append(std::move(made));
            symbolInfoCache.insert(id, item);
        }
        item->detailReqId = 0;
        // Kept before curr_instr is overwritten, for the contract comparison after the update.
        const int oldContr = item->currInstr;

        item->detailSymbol = textOf(o, "symbol");
        bool ok = false;
        // This field is read as text, unlike its neighbours; text that is not a whole number gives
        // 0.
        const int coeff = textOf(o, "tick_size_coeff").toInt(&ok);
        item->tickSizeCoeff = ok ? coeff : 0;
        item->currInstr = intOf(o, "curr_instr");
        item->openIntType = intOf(o, "open_int_type");
        item->sessStart = intOf(o, "sess_start");
        item->sessEnd = intOf(o, "sess_end");
        item->withTDelta = intOf(o, "with_tdelta") != 0;
        item->startHour = intOf(o, "start_hour");
        item->withDom = intOf(o, "with_dom") != 0;
        item->ps = intOf(o, "ps");
        // The margin of the previous reply stays when the key is absent, whereas the fields above
        // fall back to 0 or empty text.
        if (o.contains(QLatin1String("im")))
            item->im = decimalOf(o.value(QLatin1String("im")));

        QJsonArray contracts;
        if (o.contains(QLatin1String("contracts"))) {
            if (nestedArray(o.value(QLatin1String("contracts")), contracts)) {
                // Cleared only once the new array has been read. An absent or unreadable
                // "contracts" value leaves the earlier contracts in place.
                item->contracts.clear();
                for (const QJsonValue &cv : std::as_const(contracts)) {
                    const QJsonObject c = cv.toObject();
                    ContractItem contr;
                    contr.id = intOf(c, "id");
                    contr.active = intOf(c, "active");
                    contr.year = intOf(c, "year");
                    contr.month = intOf(c, "month");
                    contr.expiration = QDate::fromString(textOf(c, "expiration"),
                                                         QStringLiteral("dd/MM/yyyy"));
                    // The last two digits of the year end both labels: 2025 gives "25".
                    const QString yy = QString::number(contr.year).right(2);
                    contr.name = TnBaseUtils::monthName(contr.month) + yy;
                    contr.code = TnBaseUtils::monthCode(contr.month) + yy;
                    item->contracts.append(contr);
                }
            } else {
                qCWarning(lcCatalog) << "Unreadable contracts of instrument" << id;
            }
        }

        QJsonArray splits;
        if (o.contains(QLatin1String("split"))) {
            if (nestedArray(o.value(QLatin1String("split")), splits)) {
                item->splits.clear();
                double product = 1.0;
                for (const QJsonValue &sv : std::as_const(splits)) {
                    const QJsonArray s = sv.toArray();
                    SplitItem split;
                    split.date = QDate::fromString(s.at(0).toString(),
                                                   QStringLiteral("dd/MM/yyyy"));
                    // Coefficients accumulate in the order sent. Rows with 2 and then 5 are stored
                    // as 2 and 10, so each entry holds the product of itself and those before it.
                    product *= decimalOf(s.at(1));
                    split.coeff = product;
                    // A row of only date and coefficient has no third element and counts as kind
                    // 1.
                    split.kind = s.size() < 3 ? 1 : s.at(2).toInt();
                    item->splits.append(split);
                }
            } else {
                qCWarning(lcCatalog) << "Unreadable splits of instrument" << id;
            }
        }

        // Emitted after all fields, contracts and splits are set, so a directly connected receiver
        // sees the finished item.
        emit sig_SymbolInfoUpdated(id);
        // Announces a move from one known contract to another. The first details of an item, where
        // the old value is 0, do not count as a change, and only security type 3 takes part.
        if (oldContr != 0 && oldContr != item->currInstr && item->idSecType == 3)
            emit sig_SymbolContrChanged(id, item->currInstr);
    }

    refreshPriceAlertTexts();

    // The test against 0 matters because histInfoReqId is 0 when nothing is awaited; a message
    // without an id would otherwise match it.
    if (reqId != 0 && reqId == logonProcState.histInfoReqId) {
        logonProcState.histInfoReqId = 0;
        logonProcState.histInfoReady = true;
        startAfterLogon();
        return;
    }
    bool matched = false;
    // Runs from the end so that removeAt does not shift entries still to be visited. It does not
    // stop at the first match, because several windows can wait on the same request id.
    for (int i = int(pendingSymbolSelects.size()) - 1; i >= 0; --i) {
        if (pendingSymbolSelects.at(i).reqId != reqId)
            continue;
        // A window closed meanwhile is passed over.
        completeSymbolSelect(pendingSymbolSelects.at(i));
        pendingSymbolSelects.removeAt(i);
        matched = true;
    }
    if (!matched)
        emit sig_TickerInfoReady(reqId);
}

void TnData::MsgUserPrivsProc(const TnMessage &message)
{
    QJsonArray arr;
    if (!listOf(message, "privilege", arr))
        return;
    bool admin = false;
    for (const QJsonValue &v : std::as_const(arr)) {
        if (v.toString() == QLatin1String("PROP_ADMIN"))
            admin = true;
    }
    // The right follows the latest list in both directions: a later list without the entry takes
    // it away again. The signal goes out only when the value differs.
    if (propAdmin != admin) {
        propAdmin = admin;
        emit sig_PropAdminChanged();
    }
    logonProcState.userPrivsReady = true;
    startAfterLogon();
}

void TnData::MsgFullExchListProc(const TnMessage &message)
{
    QJsonArray arr;
    if (!listOf(message, "exchange", arr)) {
        failLogon(QStringLiteral("exchange list"));
        return;
    }
    // The model gets a leading "-" row under id 0, which exchangeHash does not hold.
    QList<IdNameItem> rows{{0, QStringLiteral("-")}};
    exchangeHash.clear();
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        ExchangeItem e;
        e.id = intOf(o, "id");
        e.sessStart = intOf(o, "sess_start");
        e.sessEnd = intOf(o, "sess_end");
        e.idSource = intOf(o, "id_source");
        e.utcOffset = intOf(o, "utc_offset");
        e.name = e.origName = textOf(o, "name");
        exchangeHash.insert(e.id, e);
        rows.append({e.id, e.origName});
    }
    exchListModel.setRows(rows);
    logonProcState.exchangesReady = true;
    startAfterLogon();
}

void TnData::MsgUserMarketProc(const TnMessage &message)
{
    QJsonArray arr;
    if (!listOf(message, "user market", arr)) {
        failLogon(QStringLiteral("market subscription list"));
        return;
    }
    userMarkets.clear();
    bool changed = false;
    // Only ever switched on: a kind of connection once allowed stays for the run.
    const auto allow = [&changed](bool &flag) {
        changed = changed || !flag;
        flag = true;
    };
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        const int id = intOf(o, "id");
        userMarkets.insert(id, intOf(o, "f"));
        if (moexGroups.contains(id))
            allow(connMOEX);
        // The tests are independent, so one market id can switch on several kinds of connection.
        if (userMarketGroups.contains(id)) {
            allow(connCQG);
            allow(connIB);
        }
        if (id == 12)
            allow(connCrypto);
        if (id == 2)
            allow(connIB);
    }
    if (changed)
        emit sig_ConnKindsChanged();
    logonProcState.userMarketsReady = true;
    startAfterLogon();
}

void TnData::MsgUserInstrProc(const TnMessage &message)
{
    QJsonArray arr;
    if (!listOf(message, "user instrument", arr)) {
        failLogon(QStringLiteral("instrument subscription list"));
        return;
    }
    userInstruments.clear();
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        // If an id occurs twice, the last row wins.
        userInstruments.insert(intOf(o, "id"), intOf(o, "f"));
    }
    logonProcState.userInstrReady = true;
    startAfterLogon();
}

void TnData::MsgSubMarketListProc(const TnMessage &message)
{
    QJsonArray arr;
    if (!listOf(message, "sub-market", arr)) {
        failLogon(QStringLiteral("sub-market list"));
        return;
    }
    subMarketHash.clear();
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        // The last member starts as false again each time the list is refilled.
        subMarketHash.insert(intOf(o, "id"),
                             SubMarketItem{intOf(o, "eid"), textOf(o, "name"), textOf(o, "fn"),
                                           false});
    }
    logonProcState.subMarketsReady = true;
    startAfterLogon();
}

void TnData::MsgCurrencyListProc(const TnMessage &message)
{
    QJsonArray arr;
    // Unlike the exchange and market lists, this one neither fails the logon nor marks a step as
    // ready.
    if (!listOf(message, "currency", arr))
        return;
    currencyHash.clear();
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        CurrencyItem c;
        c.format = intOf(o, "format");
        c.name = textOf(o, "name");
        c.coeff = decimalOf(o.value(QLatin1String("coeff")));
        currencyHash.insert(intOf(o, "id"), c);
    }
}

void TnData::buildTickerList()
{
    MarketAvailability::run(*this);
}
