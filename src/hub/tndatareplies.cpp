// Replies that answer one window's request, handed on by request id; chart data and
// volume profiles are also cached and, for tick data, parsed into the in-memory cache.
#include "hub/tndata.h"

#include "market/symbolinfoitem.h"
#include "cache/tncache.h"
#include "tnmessage.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcReplies, "tarnex.replies")

namespace {

constexpr int TickKind = 4;

// Each caller chooses what a reply without a result code means: MsgUserDataRepProc passes it on as
// -1, while the chart and profile handlers use 0, which they treat as a failure.
int resultCode(const TnMessage &message, int missing)
{
    int code = missing;
    if (!message.getInt(TnMessage::ocfResultCode, code))
        code = missing;
    return code;
}

} // namespace

void TnData::MsgUserDataRepProc(const TnMessage &message)
{
    int reqId = 0;
    message.getInt(TnMessage::ocfReqId, reqId);
    QString text;
    message.getString(TnMessage::ocfText, text);
    // A reply without an id reads as 0; the first test keeps it from matching an invoiceReqId of
    // 0.
    if (reqId > 0 && reqId == invoiceReqId) {
        fillInvoices(text);
        return;
    }
    emit sig_UserDataRep(reqId, text, message.type(), resultCode(message, -1));
}

// Only code 1 is a success. A tracked request is taken out of chartRequests on every path, and a
// reply nobody tracks is handed on uncached. Tick data goes to startTickParse, so for a successful
// parse start no ready signal is sent from here.
void TnData::MsgChartDataProc(const TnMessage &message)
{
    int reqId = 0;
    message.getInt(TnMessage::ocfReqId, reqId);
    const int code = resultCode(message, 0);
    const auto it = std::find_if(chartRequests.begin(), chartRequests.end(),
                                 [reqId](const ChartRequest &r) { return r.reqId == reqId; });
    if (code != 1) {
        qCWarning(lcReplies) << "Chart data request" << reqId << "failed, result" << code;
        // Forgotten, so that the next ask for this day goes out again.
        if (it != chartRequests.end()) {
            if (it->dataKind == TickKind)
                dropChartCacheEntry(reqId);
            chartRequests.erase(it);
        }
        emit sig_ChartDataReady(reqId, QString(), code);
        return;
    }
    QString text;
    message.getString(TnMessage::ocfText, text);
    if (it == chartRequests.end()) {
        emit sig_ChartDataReady(reqId, text, 1);
        return;
    }
    // Copied because erase invalidates the iterator, and the rest of the method still needs the
    // fields.
    const ChartRequest request = *it;
    chartRequests.erase(it);

    // An empty answer for a recent weekday may still be filled later: not cached.
    const int weekday = request.day.dayOfWeek();
    // Up to three characters count as empty, which covers "[]". With a session day of Friday the
    // 14th the limit is the 7th: an empty Monday the 10th is not cached, but an empty Saturday the
    // 8th or Thursday the 6th is.
    const bool recentEmpty = text.size() <= 3 && weekday != Qt::Saturday
                             && weekday != Qt::Sunday
                             && request.day >= request.sessionDay.addDays(-7);
    if (request.dataKind != TickKind) {
        if (!recentEmpty && cache)
            cache->SaveChartDataLater(request.sid, request.day, request.dataKind, request.tf,
                                      text, request.ts, request.sessionDay);
        emit sig_ChartDataReady(reqId, text, 1);
        return;
    }
    const SymbolInfoItem *symbol = symbolInfoCache.value(request.baseId, nullptr);
    // Ticks cannot be parsed without the instrument's record. The signal with code 0 still goes
    // out, so the asking window is not left waiting.
    if (!symbol) {
        qCWarning(lcReplies) << "Tick data for instrument" << request.baseId
                             << "without a record; request" << reqId;
        dropChartCacheEntry(reqId);
        emit sig_ChartDataReady(reqId, QString(), 0);
        return;
    }
    // The pointer refers to the local copy and is valid only during this call. A recent empty
    // answer passes nullptr instead, in keeping with its not being cached.
    startTickParse(text, symbol, request.sid, request.day, reqId,
                   recentEmpty ? nullptr : &request);
}

void TnData::MsgCustomProfileProc(const TnMessage &message)
{
    int reqId = 0;
    message.getInt(TnMessage::ocfReqId, reqId);
    const int code = resultCode(message, 0);
    QString text;
    const auto it = std::find_if(chartRequests.begin(), chartRequests.end(),
                                 [reqId](const ChartRequest &r) { return r.reqId == reqId; });
    if (code == 1) {
        message.getString(TnMessage::ocfText, text);
        // The save reads its fields through the iterator, so the entry is erased only afterwards.
        if (it != chartRequests.end() && cache)
            cache->SaveChartDataLater(it->sid, it->day, it->dataKind, it->tf, text, it->ts,
                                      it->sessionDay);
    } else {
        qCWarning(lcReplies) << "Profile request" << reqId << "failed, result" << code;
    }
    if (it != chartRequests.end())
        chartRequests.erase(it);
    // Sent on failure as well, then with empty text, and under a fixed type because the signal is
    // shared with MsgUserDataRepProc.
    emit sig_UserDataRep(reqId, text, TnMessage::ocaCustomProfileRep, code);
}

void TnData::MsgChartOCHLNowProc(const TnMessage &message)
{
    int reqId = 0;
    message.getInt(TnMessage::ocfReqId, reqId);
    const int code = resultCode(message, 0);
    QDateTime loadDate;
    qint64 tradeId = 0;
    QString text;
    // After a failure the other fields are not read; the signal then carries an empty text, an
    // invalid date and trade id 0 along with the code.
    if (code == 1) {
        if (!message.getDateTime(TnMessage::ocfNowDate, loadDate))
            loadDate = QDateTime();
        if (!message.getInt64(TnMessage::ocfNowTradeId, tradeId))
            tradeId = 0;
        message.getString(TnMessage::ocfText, text);
    }
    emit sig_ChartOCHLNow(reqId, code, text, loadDate, tradeId);
}
