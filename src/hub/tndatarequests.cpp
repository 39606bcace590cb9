// The data hub's request path: request ids, tracked sends and cancels, and the cache of
// instrument details that every window reads.
#include "hub/tndata.h"

#include "market/symbolinfoitem.h"
#include "tnmessage.h"
#include "market/tnsymbolitem.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcRequests, "tarnex.requests")

namespace {

bool removeFirst(QList<PendingRequest> &list, int reqId)
{
    const auto it = std::find_if(list.begin(), list.end(),
                                 [reqId](const PendingRequest &r) { return r.reqId == reqId; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

} // namespace

int TnData::sendRequest(TnMessage *message, bool tracked)
{
    if (!message)
        return 0;
    const int id = ++nextReqId;
    message->addInt(TnMessage::ocfReqId, id);
    SocketSendData(backendSocket, *message, true, tracked);
    return id;
}

void TnData::cancelRequest(int reqId)
{
    if (reqId == 0)
        return;
    // Removes the pending entry; its freed slot lets the next held request go out.
    drainRequests(reqId);
    removeFirst(heldRequests, reqId);
}

bool TnData::sendMessage(const TnMessage &message)
{
    return SocketSendData(backendSocket, message, false, false);
}

TnSymbolItem *TnData::getSymbolItem(int id) const
{
    const int index = symbolList.indexOfId(id);
    return index < 0 ? nullptr : symbolList.items.at(index);
}

SymbolInfoItem *TnData::getSymbolInfo(int id, int *reqId)
{
    if (reqId)
        *reqId = 0;
    if (SymbolInfoItem *item = symbolInfoCache.value(id, nullptr)) {
        if (reqId)
            *reqId = item->detailReqId;
        return item;
    }
    const TnSymbolItem *sym = getSymbolItem(id);
    if (!sym)
        return nullptr;
    auto made = std::make_shared<SymbolInfoItem>(*sym);
    SymbolInfoItem *item = made.get();
    symbolInfoStore.append(std::move(made));
    symbolInfoCache.insert(id, item);

    TnMessage request;
    request.setType(TnMessage::ocaTickerInfoReq);
    request.addString(TnMessage::ocfText, QStringLiteral("[%1]").arg(id));
    // The id is known before the send, so a reply can never outrun the item's mark.
    item->detailReqId = nextReqId + 1;
    sendRequest(&request);
    if (reqId)
        *reqId = item->detailReqId;
    return item;
}

void TnData::requestSymbolsInfo(const QList<int> &ids, int *reqId)
{
    if (reqId)
        *reqId = 0;
    if (ids.isEmpty())
        return;
    QJsonArray arr;
    for (int id : ids)
        arr.append(id);
    TnMessage request;
    request.setType(TnMessage::ocaTickerInfoReq);
    request.addString(TnMessage::ocfText, QString::fromUtf8(TnUtils::ArrayToJson(arr)));
    const int id = sendRequest(&request);
    if (reqId)
        *reqId = id;
}

void TnData::refreshSymbolInfoCache()
{
    for (auto it = symbolInfoCache.begin(); it != symbolInfoCache.end();) {
        const TnSymbolItem *sym = getSymbolItem(it.key());
        if (!sym) {
            // Dropped from the lookup only: windows may still hold the item.
            qCDebug(lcRequests) << "Instrument" << it.key() << "left the list";
            it = symbolInfoCache.erase(it);
            continue;
        }
        it.value()->copyFrom(*sym);
        ++it;
    }
}
