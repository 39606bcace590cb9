// The hub's side of choosing an instrument: the recent list, the wait for details and
// the hand-over to the window; and the contract details, fetched once per run.
#include "hub/tndata.h"

#include "tradingmodels/accountlistmodel.h"
#include "market/contrspecmodel.h"
#include "market/symbollookupmodel.h"
#include "market/symbolinfoitem.h"
#include "windows/tnbasewin.h"
#include "tnmessage.h"
#include "market/tnsymbolitem.h"
#include "app/tnutils.h"
#include "windows/tnwinmodel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSymbols, "tarnex.symbols")

namespace {

// Counts the row about to be added, so onSelectSymbol trims the account's older rows to 19 before
// it prepends the new one.
constexpr int HistPerAccount = 20;

// Finds a window by its object name, skipping rows marked as closing, so a window being shut is
// not handed a new instrument even if its row is still in the model. The first match wins. Null
// means there is no model or no such window, so callers must test the result.
TnBaseWin *windowNamed(const TnWinModel *model, const QString &objectName)
{
    if (!model)
        return nullptr;
    for (const WinListItem &row : model->rows) {
        if (!row.closing && row.objectName == objectName)
            return row.win;
    }
    return nullptr;
}

} // namespace

void TnData::onSelectSymbol(int symbolId, int accId, const QString &objectName)
{
    onSelectSymbol(symbolId, accId, objectName, 0);
}

// Takes the instrument to the window named objectName and moves it to the top of the account's
// recent list. If the details are still on their way (reqId is not 0), the selection is parked in
// pendingSymbolSelects, and completeSymbolSelect delivers it later. The recent list is updated in
// both cases, even when no window of that name is found.
void TnData::onSelectSymbol(int symbolId, int accId, const QString &objectName, int pParam)
{
    // An id of -1 goes straight to the window and leaves the recent list alone. It must be handled
    // before getSymbolInfo, since there is no instrument to look up.
    if (symbolId == -1) {
        if (TnBaseWin *win = windowNamed(winModel, objectName))
            win->onSelectSymbol(-1, pParam);
        return;
    }
    if (symbolId == 0) {
        qCWarning(lcSymbols).noquote() << "symbolId=0; objectName=" + objectName;
        return;
    }
    int reqId = 0;
    SymbolInfoItem *info = getSymbolInfo(symbolId, &reqId);
    if (!info)
        return;

    // This is a reference to the model's own list, so rows.size() and rows.at() follow each
    // removal below. Both loops run from the end, because a removal shifts just the rows after it,
    // and those have been visited already.
    const QList<SymbolHistItem> &rows = symbolHistModel.rows;
    int count = 0;
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        if (rows.at(i).accId != accId)
            continue;
        // An earlier row of the same instrument is dropped rather than counted, so choosing it
        // again moves it to the top instead of listing it twice. Rows of other accounts are
        // neither counted nor removed.
        if (rows.at(i).symbolId == symbolId)
            symbolHistModel.removeRowAt(i);
        else
            ++count;
    }
    // Room for the new row: 19 of the account's rows stay at most.
    for (int i = int(rows.size()) - 1; i >= 0 && count >= HistPerAccount; --i) {
        if (rows.at(i).accId != accId)
            continue;
        // New rows are prepended, so the account's oldest rows lie nearest the end and go first.
        // With 20 rows of other instruments, count starts at 20, one row is removed, and the
        // prepended row brings the account back to 20.
        symbolHistModel.removeRowAt(i);
        --count;
    }
    SymbolHistItem item;
    item.symbolId = info->id;
    item.symbolName = info->symbol;
    item.accId = accId;
    item.exchName = info->fullExchName;
    item.idSecType = info->idSecType;
    item.endOfDay = info->endOfDay;
    item.isAllow = info->isAllow;
    symbolHistModel.prependRow(item);

    TnBaseWin *win = windowNamed(winModel, objectName);
    if (!win)
        return;
    if (reqId != 0) {
        // The window is remembered by name, not by pointer, because it may be closed before the
        // details arrive. The name is looked up again at that time.
        pendingSymbolSelects.append({symbolId, reqId, objectName, pParam});
        win->StartBusy(false, 100);
        return;
    }
    win->onSelectSymbol(symbolId, pParam);
}

void TnData::completeSymbolSelect(const PendingSymbolSelect &select)
{
    // A window closed meanwhile is passed over.
    if (TnBaseWin *win = windowNamed(winModel, select.objectName))
        win->onSelectSymbol(select.symbolId, select.param);
}

// The list holds the hub's own item pointers, not copies, so a caller must not delete them.
QList<QObject *> TnData::getSymbols() const
{
    QList<QObject *> list;
    list.reserve(symbolList.items.size());
    for (TnSymbolItem *item : symbolList.items)
        list.append(item);
    return list;
}

// Prefix search over the loaded instruments. The key is compared as it stands with the upper-case
// symbol, so the caller has to pass it in upper case: "ES" can match where "es" cannot. An empty
// key gives no rows, while an empty exchIds means no limit by exchange.
QVariantList TnData::searchSymbols(const QString &key, const QList<int> &exchIds,
                                   bool allowIndex, bool allowAndOfDay, bool onlyFut) const
{
    QVariantList rows;
    if (key.isEmpty())
        return rows;
    const QSet<int> exchanges(exchIds.cbegin(), exchIds.cend());
    for (const TnSymbolItem *s : symbolList.items) {
        if (!s->symbolUpper.startsWith(key))
            continue;
        if (!exchanges.isEmpty() && !exchanges.contains(s->idExch))
            continue;
        if (!s->isAllow || (!allowAndOfDay && s->endOfDay) || (!allowIndex && s->getIsIndex())
            || (onlyFut && !s->getIsFut()))
            continue;
        rows.append(QVariantMap{{QStringLiteral("symbolName"), s->symbol},
                                {QStringLiteral("symbolId"), s->id},
                                {QStringLiteral("exchName"), s->fullExchName}});
    }
    return rows;
}

// The matching is left to SymbolLookupModel::find, and this method just turns the items into maps.
// Unlike searchSymbols, the rows carry "avl", so a caller that passes onlyAvailable as false can
// still tell which instruments are allowed.
QVariantList TnData::lookupSymbols(int accId, const QString &desc, const QString &symbol,
                                   int exchId, int secType, bool onlyAvailable,
                                   bool allowIndex, bool allowAndOfDay) const
{
    QVariantList rows;
    for (const TnSymbolItem *s : SymbolLookupModel::find(*this, accId, desc, symbol, exchId,
                                                         secType, onlyAvailable, allowIndex,
                                                         allowAndOfDay))
        rows.append(QVariantMap{{QStringLiteral("sid"), s->id},
                                {QStringLiteral("sname"), s->symbol},
                                {QStringLiteral("exch"), s->fullExchName},
                                {QStringLiteral("sectype"), s->getNameSecType()},
                                {QStringLiteral("desc"), s->fullName},
                                {QStringLiteral("avl"), s->isAllow}});
    return rows;
}

QString TnData::symbolText(int id) const
{
    const TnSymbolItem *item = getSymbolItem(id);
    return item ? item->symbol : QString();
}

// An unknown account and a missing account model both give an empty list, which looks the same as
// an account without exchanges.
QList<int> TnData::getAccountExch(int id) const
{
    if (!accountModel)
        return {};
    for (const AccountItem &a : accountModel->items) {
        if (a.id == id)
            return QList<int>(a.exchList.cbegin(), a.exchList.cend());
    }
    return {};
}

// ---- Contract details ----

void TnData::requestContrSpec(int id, int *reqId)
{
    // The id is worked out before the request is sent, and both the caller and contrSpecRequests
    // get this number. The code relies on sendRequest giving the message that same next id.
    // Another request sent in between would break the match with the reply.
    const int newId = nextReqId + 1;
    if (reqId)
        *reqId = newId;
    const auto cached = contrSpecCache.constFind(id);
    // A cached answer still uses up a request id, so the caller sees one kind of reply whatever
    // the source. The signal is emitted inside this call, which is why *reqId is filled
    // beforehand: a directly connected receiver can compare ids at once.
    if (cached != contrSpecCache.constEnd()) {
        nextReqId = newId;
        emit sig_UserDataRep(newId, cached.value(), TnMessage::ocaContrSpecRep, 1);
        return;
    }
    TnMessage request;
    request.setType(TnMessage::ocaContrSpecReq);
    request.addInt(TnMessage::ocfId, id);
    contrSpecRequests.insert(newId, id);
    sendRequest(&request);
}

// Takes the reply to requestContrSpec. The reply carries a request id, and contrSpecRequests turns
// it back into the instrument id under which the text is cached. The signal goes out for failures
// too, with the code, so a waiting receiver is not left without an answer.
void TnData::MsgContrSpecProc(const TnMessage &message)
{
    int reqId = 0;
    message.getInt(TnMessage::ocfReqId, reqId);
    int code = 1;
    // A reply without a result code counts as success, which is 1 here.
    if (!message.getInt(TnMessage::ocfResultCode, code))
        code = 1;
    QString text;
    message.getString(TnMessage::ocfText, text);
    const auto it = contrSpecRequests.find(reqId);
    if (it != contrSpecRequests.end()) {
        // Only a good answer is kept; a failed one is asked again next time.
        if (code == 1)
            contrSpecCache.insert(it.value(), text);
        // The entry is removed whatever the result, so failed requests do not pile up in the map.
        contrSpecRequests.erase(it);
    }
    if (code != 1)
        qCWarning(lcSymbols) << "Contract details request" << reqId << "failed, result"
                             << code;
    emit sig_UserDataRep(reqId, text, TnMessage::ocaContrSpecRep, code);
}

// Builds the rows of the details dialog from the reply and the instrument, then opens the dialog.
// The reply is walked twice: the first pass finds values that decide the leading rows and what to
// skip, the second appends the rest in the order of the reply. Without an instrument the model is
// set to an empty list, so old rows do not stay on show.
void TnData::parseContrSpec(TnBaseWin *window, const QString &json, ContrSpecModel *model,
                            const SymbolInfoItem *symbol, int contractId)
{
    if (!model)
        return;
    QList<ContrSpecItem> rows;
    QJsonArray arr;
    // A reply that is no list shows an empty dialog, not the instrument's own rows alone.
    const bool readable = TnUtils::JsonToArray(json.toUtf8(), &arr);
    if (!readable)
        qCWarning(lcSymbols) << "Unreadable contract details";
    if (symbol && readable) {
        QString name = symbol->fullName;
        bool sideMargins = false;
        for (const QJsonValue &v : std::as_const(arr)) {
            const QJsonObject o = v.toObject();
            const QString c = o.value(QLatin1String("c")).toString();
            if (c == QLatin1String("FullNameExch"))
                name = o.value(QLatin1String("v")).toVariant().toString();
            else if (c == QLatin1String("BuyInitMargin") || c == QLatin1String("SellInitMargin"))
                sideMargins = true;
        }
        const bool isFut = symbol->idSecType == 3;
        // Stays -1 for an instrument that is not a future and for a contract that is not found, so
        // contracts.at(ci) is guarded by ci >= 0 wherever it is used. A future without a known
        // contract still gets its Contract row, with empty text.
        const int ci = isFut ? symbol->indexOfContr(contractId) : -1;
        rows.append({QStringLiteral("Name"), name});
        QString symText = symbol->detailSymbol;
        if (ci >= 0)
            symText += symbol->contracts.at(ci).code;
        rows.append({QStringLiteral("Symbol"), symText});
        const TnSymbolItem *item = getSymbolItem(symbol->id);
        rows.append({QStringLiteral("Security"),
                     item ? item->getNameSecType() : QStringLiteral("-")});
        if (isFut)
            rows.append({QStringLiteral("Contract"),
                         ci >= 0 ? symbol->contracts.at(ci).name : QString()});
        rows.append({QStringLiteral("Tick Size"), doubleToStr(symbol->md)});
        for (const QJsonValue &v : std::as_const(arr)) {
            const QJsonObject o = v.toObject();
            const QString c = o.value(QLatin1String("c")).toString();
            // This value has already been used for the Name row at the top, so it is not listed
            // again.
            if (c == QLatin1String("FullNameExch"))
                continue;
            if (sideMargins && c == QLatin1String("InitMargin"))
                continue;
            // The value goes through toVariant because QJsonValue::toString gives an empty text
            // for a number. This way a value sent as 12.5 is shown as well as one sent as "12.5".
            rows.append({o.value(QLatin1String("n")).toVariant().toString(),
                         o.value(QLatin1String("v")).toVariant().toString()});
        }
    }
    // The rows are set before the dialog is opened, so it starts with this instrument's details.
    model->setRows(rows);
    if (window)
        window->runDialog(QStringLiteral("ContrSpecDialog"));
}
