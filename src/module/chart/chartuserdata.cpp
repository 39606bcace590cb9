// The chart window's own data requests beside its bars: contract details, the DoM history
// of the heat map, and the replies of histogram rows and combo-row profiles, matched by id.
#include "module/chart/chart.h"

#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "module/chart/chartreplyvalues.h"
#include "stream/dombook.h"
#include "stream/symbolstream.h"
#include "stream/tradestream.h"
#include "tnbaseutils.h"
#include "tnmessage.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

// Ties hub replies back to the chart data they were asked for. The ids of outstanding requests are
// kept in chart members and in the histogram and combo rows. slot_UserDataRep compares an incoming
// id with them in a fixed order, clears the one that matches and passes the text on to be parsed.
// The results end up in the hub's contract cache, in the instrument's stream record or in the
// document's histogram and combo levels, and a repaint is requested for those that are drawn.
Q_DECLARE_LOGGING_CATEGORY(lcChart)

namespace {

constexpr int kFutureSecurity = 3;
// One snapshot's text is a few kilobytes; anything far larger is not a DoM snapshot.
constexpr qsizetype kSnapshotCap = 1024 * 1024;
// Separates the bid text from the ask text in an unpacked snapshot, which must split into exactly
// two parts.
constexpr QChar kSideSep(0x0001);

QList<QPair<double, qint64>> pairsOf(const QList<DoMLevel> &levels)
{
    QList<QPair<double, qint64>> out;
    out.reserve(levels.size());
    for (const DoMLevel &level : levels)
        out.append({level.price, level.size});
    return out;
}

} // namespace

// Zero marks an idle id member, so a zero id is turned away first; otherwise it would match
// contrSpecReqId while nothing is pending.
void Chart::slot_UserDataRep(int pReqId, QString data, int msgType, int resCode)
{
    // Matched by id only: the message type and the result code are the hub's business.
    Q_UNUSED(msgType)
    Q_UNUSED(resCode)
    if (pReqId == 0)
        return;
    if (pReqId == contrSpecReqId) {
        contrSpecReqId = 0;
        StopBusy();
        const int contract = doc.idSymbol;
        // A failed request's empty text is not kept: the next ask goes out again.
        if (hub && !data.isEmpty())
            hub->contrSpecCache.insert(contract, data);
        // Empty text is still parsed; only the cache insert above is skipped for it.
        if (hub)
            hub->parseContrSpec(this, data, &contrSpec, symbol, contract);
        return;
    }
    if (pReqId == domHistReqId) {
        domHistReqId = 0;
        applyDomHistory(data);
        return;
    }
    // The row index also selects the entry in each level's values, so the search stops at Slots
    // even if there are more rows.
    for (int n = 0; n < doc.hhist.rows.size() && n < HorzHistList::Slots; ++n) {
        if (doc.hhist.rows.at(n).reqId == pReqId) {
            applyHorzHistReply(n, data);
            return;
        }
    }
    // With the combo rows switched off, a late profile reply matches nothing and is dropped.
    if (doc.comboActive) {
        for (int c = 0; c < doc.comboList.rows.size(); ++c) {
            if (doc.comboList.rows.at(c).profileRequestId == pReqId) {
                applyComboProfile(c, data);
                return;
            }
        }
    }
}

// ---- Requests ----

void Chart::requestContrSpec()
{
    if (!hub || !symbol || doc.idSymbol <= 0)
        return;
    StartBusy(false, -1);
    // The hub gets the address of the member that slot_UserDataRep compares, and that slot ends
    // the busy state started here.
    hub->requestContrSpec(doc.idSymbol, &contrSpecReqId);
}

// Asks once per stream record. The flag sits in the record and not in the chart, so another chart
// that finds the same record does not ask again.
void Chart::requestDomHistory()
{
    if (!hub || !symbol || symbol->idSecType != kFutureSecurity || !hub->tradeStream)
        return;
    SymbolStream *rec = hub->tradeStream->symbols.value(doc.idSymbol, nullptr);
    if (!rec || rec->domHistoryRequested)
        return;
    rec->domHistoryRequested = true;
    const QJsonObject json{{QStringLiteral("bid"), symbol->id},
                           {QStringLiteral("sid"), doc.idSymbol},
                           {QStringLiteral("eid"), symbol->idExch}};
    TnMessage message;
    message.setType(TnMessage::ocaTodayDoMReq);
    message.addString(TnMessage::ocfText, QString::fromUtf8(TnUtils::ObjectToJson(json)));
    domHistReqId = hub->sendRequest(&message);
}

// ---- Replies ----

void Chart::applyDomHistory(const QString &data)
{
    SymbolStream *rec = hub && hub->tradeStream
                                ? hub->tradeStream->symbols.value(doc.idSymbol, nullptr)
                                : nullptr;
    // The record is looked up afresh, since it may have gone between the request and the reply.
    if (!rec) {
        qCInfo(lcChart) << objName << "DoM history of" << doc.idSymbol
                        << "dropped: the instrument has no stream record";
        return;
    }
    QJsonArray arr;
    if (!TnUtils::JsonToArray(data.toUtf8(), &arr))
        return;
    const double tick = rec->tickSize > 0 ? rec->tickSize : (symbol ? symbol->md : 0);
    // Only elements strictly older than the stored history are taken, so an overlap adds no
    // duplicates. With a history starting at 10:05, elements of 10:05 and 10:06 are passed over
    // and 10:04 goes in front. An empty history gives an invalid limit, which accepts everything.
    const QDateTime limit =
            rec->domHistory.isEmpty() ? QDateTime() : rec->domHistory.constFirst().time;
    int skipped = 0;
    // From the newest back, each accepted one in front: oldest first again. Every element
    // counts, the first one too.
    for (qsizetype i = arr.size() - 1; i >= 0; --i) {
        const QJsonObject o = arr.at(i).toObject();
        const QDateTime time =
                QDateTime::fromSecsSinceEpoch(chartreply::intValue(o, "m"), Qt::UTC);
        if (limit.isValid() && !(time < limit))
            continue;
        const QByteArray packed =
                QByteArray::fromBase64(o.value(QLatin1String("d")).toString().toLatin1());
        QByteArray raw;
        if (!TnBaseUtils::uncompress(packed, raw, kSnapshotCap)) {
            ++skipped;
            continue;
        }
        const QStringList parts = QString::fromLatin1(raw).split(kSideSep);
        if (parts.size() != 2) {
            ++skipped;
            continue;
        }
        DoMBook book;
        QList<DoMBook> steps;
        // Each element fills a fresh book, so an entry is a full picture and does not build on its
        // neighbour. The steps list is only there for the call.
        updateDoMBook(parts.at(0), parts.at(1), tick, book, steps, nullptr, time, 0);
        DoMHistoryEntry entry;
        entry.time = time;
        entry.bids = pairsOf(book.bids);
        entry.asks = pairsOf(book.asks);
        rec->domHistory.prepend(std::move(entry));
    }
    if (skipped > 0)
        qCWarning(lcChart) << objName << "DoM history of" << doc.idSymbol << ":" << skipped
                           << "elements were no snapshot and were skipped";
    buildHeatmap();
    repaintPending = true;
    if (hasPlot())
        plotItem->update();
}

// The id is released and the repaint requested before parsing, so text that is no array leaves the
// row's earlier values in place and the row no longer waiting.
void Chart::applyHorzHistReply(int n, const QString &data)
{
    using HT = HorzHistTypes;
    HorzHistList &list = doc.hhist;
    HorzHistItem &row = list.rows[n];
    row.reqId = 0;
    repaintPending = true;
    QJsonArray arr;
    if (!TnUtils::JsonToArray(data.toUtf8(), &arr))
        return;
    if (row.vType == HT::VtOptOI) {
        list.clearRowData(n);
        row.loaded = true;
        for (const QJsonValue &v : std::as_const(arr)) {
            const QJsonObject o = v.toObject();
            const qint64 value = chartreply::intValue(o, "v");
            if (value == 0)
                continue;
            HorzHistLevel &lv = list.levels[list.findOrAddLevel(chartreply::doubleValue(o, "st"))];
            // Both figures of one strike share a level. An element with st 100, p 1, v 50 puts 50
            // into this row's value, and one with st 100, p 0, v 70 puts 70 into oi; the row's
            // maximum is then at least 70.
            if (chartreply::intValue(o, "p") != 0)
                lv.values[n] = value;
            else
                lv.oi = value;
            row.maxValue = qMax(row.maxValue, value);
        }
        // This branch has set the loaded flag and the maximum itself, so it leaves without
        // finishHorzHistRow.
        return;
    }
    const char *key = nullptr;
    switch (row.vType) {
    case HT::VtVol:
        key = "v";
        break;
    case HT::VtDelta:
        key = doc.deltaType == TnQmlType::DtTickDirect ? "dt" : "da";
        break;
    case HT::VtTrades:
        key = "cnt";
        break;
    default:
        break;
    }
    // A row type without a key adds no values, yet the row is still finished and its limits
    // checked.
    if (key) {
        for (const QJsonValue &v : std::as_const(arr)) {
            const QJsonObject o = v.toObject();
            const qint64 value = chartreply::intValue(o, key);
            if (value != 0)
                addHorzHistValue(n, chartreply::doubleValue(o, "p"), value);
        }
    }
    finishHorzHistRow(n);
    checkHorzHistLimits(n);
}

// The old levels go before the text is parsed, so a failed reply leaves an empty profile, unlike a
// histogram row.
void Chart::applyComboProfile(int c, const QString &data)
{
    ComboBarItem &combo = doc.comboList.rows[c];
    combo.profileRequestId = 0;
    combo.levels.clear();
    repaintPending = true;
    QJsonArray arr;
    if (!TnUtils::JsonToArray(data.toUtf8(), &arr))
        return;
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        const double price = chartreply::doubleValue(o, "p");
        const qint64 value = chartreply::intValue(o, "v");
        // The returned index is not needed; the call makes sure the histogram list has a level at
        // this price too.
        doc.hhist.findOrAddLevel(price);
        // The value is assigned and not summed, so the last of two elements at one price wins. The
        // shared maximum only grows here: 40, 90, 60 leave at least 90.
        combo.levels[priceLevelIndex(combo.levels, price)].second = value;
        doc.maxComboValue = qMax(doc.maxComboValue, value);
    }
}
