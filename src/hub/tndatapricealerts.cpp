// Server price alerts: the rows the backend watches, their chart lines, and the backend's
// short notices (346, 369, 372, 373).
#include "hub/tndata.h"

#include "cache/tncache.h"
#include "chart/data/chartdataitem.h"
#include "chart/overlays/linelist.h"
#include "chart/overlays/tnlines.h"
#include "limits/limittypes.h"
#include "market/symbolinfoitem.h"
#include "stream/todaychart.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "trading/tntrading.h"
#include "app/tnutils.h"
#include "windows/tnbasewin.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcPriceAlerts, "tarnex.hub.pricealerts")

namespace {

// A user alert line at a price; only these can carry a server alert.
bool isAlertPriceLine(const LineItem &line)
{
    return line.linePos == LineTypes::LpPrice && line.lineType == TnQmlType::LtAlert;
}

// Decimal text (or a plain number) of a key; ok false when absent or unreadable.
qint64 decimalKey(const QJsonObject &o, const char *key, bool *ok)
{
    const QJsonValue v = o.value(QLatin1String(key));
    *ok = false;
    if (v.isString())
        return v.toString().toLongLong(ok);
    if (v.isDouble()) {
        // A JSON number arrives as a double. A fraction such as 2.5 is refused, and so is a
        // magnitude of 9.0e18 or more: qint64 ends near 9.22e18, and converting a double beyond
        // its range is undefined.
        const double d = v.toDouble();
        *ok = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18;
        return *ok ? qint64(d) : 0;
    }
    return 0;
}

// An instrument id: 0 when it does not fit 32 bits.
int idKey(const QJsonObject &o, const char *key)
{
    bool ok = false;
    // The text "3000000000" parses as a qint64 but exceeds the int maximum of 2147483647, so the
    // result is 0 and not a wrapped number.
    const qint64 v = decimalKey(o, key, &ok);
    return ok && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()
            ? int(v)
            : 0;
}

// Reads back the keys that serverAlertToJson writes. An unreadable id becomes 0, while an
// unreadable price or time leaves the item's default. The instrument's name and the price text are
// not set here; refreshPriceAlertTexts adds them once the details are known.
PriceAlertItem alertFromJson(const QJsonObject &o)
{
    PriceAlertItem item;
    bool ok = false;
    item.sid = idKey(o, "sid");
    item.bid = idKey(o, "bid");
    const qint64 aid = decimalKey(o, "aid", &ok);
    item.aid = ok ? aid : 0;
    item.side = o.value(QLatin1String("s")).toInt();
    const QJsonValue p = o.value(QLatin1String("p"));
    // The price may be a number or text. For a number, ok still holds the outcome of reading aid,
    // which is why the next test asks p.isDouble() first.
    const double price = p.isDouble() ? p.toDouble() : p.toString().toDouble(&ok);
    if (p.isDouble() || ok)
        item.price = price;
    item.tf = o.value(QLatin1String("tf")).toInt();
    item.vtf = o.value(QLatin1String("vtf")).toInt();
    const qint64 secs = decimalKey(o, "m", &ok);
    if (ok)
        item.time = QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
    item.updateText();
    return item;
}

} // namespace

// Ids and the time travel as decimal text, because a JSON number read as a double is exact only up
// to 2^53; decimalKey reads them back without loss. An invalid time is sent as 0.
QString TnData::serverAlertToJson(const PriceAlertItem &item)
{
    QJsonObject o;
    o.insert(QStringLiteral("sid"), QString::number(item.sid));
    o.insert(QStringLiteral("bid"), QString::number(item.bid));
    o.insert(QStringLiteral("aid"), QString::number(item.aid));
    o.insert(QStringLiteral("s"), item.side);
    o.insert(QStringLiteral("p"), TnBaseUtils::doubleToString(12, item.price));
    o.insert(QStringLiteral("tf"), item.tf);
    o.insert(QStringLiteral("vtf"), item.vtf);
    o.insert(QStringLiteral("m"), QString::number(item.time.isValid() ? item.time.toSecsSinceEpoch()
                                                                      : 0));
    return QString::fromUtf8(TnUtils::ObjectToJson(o));
}

// Takes an alert off the list and tells the backend, by sending the row as ocaUpdatePriceAlert
// with side 0. moveServerAlert sends the same type with the line's own side. For an alert that is
// not listed nothing is sent.
void TnData::setServerAlertRow(int sid, qint64 aid)
{
    const int row = priceAlertModel.indexOf(sid, aid);
    if (row < 0)
        return;
    // A copy gets side 0, so the listed row stays unchanged until it is removed below.
    PriceAlertItem removed = priceAlertModel.rows.at(row);
    removed.side = 0;
    TnMessage message;
    message.setType(TnMessage::ocaUpdatePriceAlert);
    message.addString(TnMessage::ocfText, serverAlertToJson(removed));
    SocketSendData(backendSocket, message, true, false);
    priceAlertModel.removeRows(row, 1);
}

// Fills in the name and price text of rows that have none. A non-empty symbolText marks a row as
// done, so the method can be called again at any time; a row whose instrument is not ready is
// skipped and gets its turn at a later call.
void TnData::refreshPriceAlertTexts()
{
    for (int i = 0; i < priceAlertModel.rows.size(); ++i) {
        if (!priceAlertModel.rows.at(i).symbolText.isEmpty())
            continue;
        const int sid = priceAlertModel.rows.at(i).sid;
        const int bid = priceAlertModel.rows.at(i).bid;
        // May ask for the details; the reply calls this again. A future's alert names its
        // contract, whose details are those of the base instrument.
        const SymbolInfoItem *info = getSymbolInfo(sid, nullptr);
        if (!info && bid != 0 && bid != sid)
            info = getSymbolInfo(bid, nullptr);
        // A pointer alone is not enough: getSymbolInfo caches a new item before its reply has
        // come, and until then detailReqId holds the number of the request.
        if (!info || info->detailReqId != 0 || info->md == 0)
            continue;
        constexpr int kFuture = 3;
        // The name is asked for row.sid, which for a future is a contract, so the row waits until
        // the contracts are there.
        if (info->idSecType == kFuture && info->contracts.isEmpty())
            continue;
        // The request above may have run no event loop, yet the rows are read afresh.
        if (i >= priceAlertModel.rows.size())
            break;
        PriceAlertItem &row = priceAlertModel.rows[i];
        row.symbolText = info->getName(row.sid, false);
        row.priceText = priceToStr(info, row.price, 0);
        qCInfo(lcPriceAlerts).noquote() << "Server price alert" << row.symbolText << row.sideText
                                        << row.priceText;
        priceAlertModel.updateRow(i);
    }
}

// A message of type ocaPriceAlert replaces the whole list; with another type the entries are
// merged into it, matched by sid and aid.
void TnData::MsgPriceAlertProc(const TnMessage &message)
{
    const bool fullList = message.type() == TnMessage::ocaPriceAlert;
    QString text;
    message.getString(TnMessage::ocfText, text);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Returns before the rows are cleared, so an unreadable message leaves the present list
    // standing. A lone JSON object counts as unreadable too.
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        qCWarning(lcPriceAlerts) << "Unreadable price alert list of type" << message.type();
        return;
    }
    const QJsonArray arr = doc.array();
    // The full list is written straight into rows and closed by one refresh() after the loop,
    // whereas a partial list goes through addRow and updateRow entry by entry.
    if (fullList)
        priceAlertModel.rows.clear();
    for (const QJsonValue &v : arr) {
        if (!v.isObject()) {
            qCWarning(lcPriceAlerts) << "Price alert entry is no object";
            continue;
        }
        const PriceAlertItem item = alertFromJson(v.toObject());
        if (fullList) {
            priceAlertModel.rows.append(item);
            continue;
        }
        const int row = priceAlertModel.indexOf(item.sid, item.aid);
        if (row < 0) {
            priceAlertModel.addRow(item);
        } else {
            // The new item comes without texts, so the row counts as unfinished again and the
            // refresh at the end writes its name and price anew.
            priceAlertModel.rows[row] = item;
            priceAlertModel.updateRow(row);
        }
    }
    if (fullList) {
        priceAlertModel.refresh();
        qCInfo(lcPriceAlerts) << "Server price alerts:" << priceAlertModel.rowCount();
    }
    refreshPriceAlertTexts();
}

// Handles the one command UpdateAlertPrice, whose parameters are "t,sid,aid" for a fired alert and
// "d,sid,aid" for a deleted one: "t,5,1700000000000" means that alert 1700000000000 of sid 5 has
// fired. Either way the chart line goes first and the row last; a fired alert is shown in between.
void TnData::MsgSysAlertTxtProc(const TnMessage &message)
{
    QString command;
    message.getString(TnMessage::ocfText, command);
    if (command != QLatin1String("UpdateAlertPrice")) {
        qCDebug(lcPriceAlerts) << "Text command ignored:" << command;
        return;
    }
    QString params;
    message.getString(TnMessage::orfComment, params);
    const QStringList parts = params.split(QLatin1Char(','));
    if (parts.size() != 3
        || (parts.at(0) != QLatin1String("t") && parts.at(0) != QLatin1String("d"))) {
        qCWarning(lcPriceAlerts) << "Unreadable alert price update" << params;
        return;
    }
    const bool fired = parts.at(0) == QLatin1String("t");
    bool ok = false;
    const int sid = parts.at(1).toInt(&ok);
    const qint64 aid = parts.at(2).toLongLong();
    const int row = priceAlertModel.indexOf(ok ? sid : 0, aid);
    if (row < 0) {
        qCDebug(lcPriceAlerts) << "Alert price update for no listed alert" << params;
        return;
    }
    // Held by value, because the signal and the alert window below can lead to changes in rows,
    // which would leave a reference dangling.
    const PriceAlertItem alert = priceAlertModel.rows.at(row);
    qCInfo(lcPriceAlerts).noquote() << "Server price alert" << (fired ? "fired:" : "deleted:")
                                    << alert.symbolText << alert.priceText;

    // Chart lines are looked up under bid, while the alert's row is found by sid. The two differ
    // for an alert on a future's contract.
    if (LineList *list = lines ? lines->getLineList(alert.bid, false) : nullptr) {
        for (int i = 0; i < list->lines.size(); ++i) {
            const LineItem &line = list->lines.at(i);
            if (line.lineType != TnQmlType::LtAlert || line.idAlert != aid)
                continue;
            // Copied before removeAt, which ends the life of the element that line refers to. The
            // signal goes out after the removal, so its receivers find the list without the line,
            // and the break keeps the loop from going on over the shifted indexes.
            const LineItem gone = line;
            list->lines.removeAt(i);
            qCInfo(lcPriceAlerts) << "Chart line of server alert" << aid << "removed";
            emit list->onChanged(gone, UkDeleted);
            break;
        }
    }

    if (fired) {
        // Without a market watch window no details are looked up and nothing is shown, yet the row
        // is still removed below.
        auto *marketWatch = qobject_cast<TnBaseWin *>(mainMarketWatch);
        SymbolInfoItem *info = marketWatch ? getSymbolInfo(alert.bid, nullptr) : nullptr;
        if (info) {
            // Side 1 reads "Price Above" and any other side "Price Below", followed by the alert's
            // price.
            const QString text = PriceServerAlertModel::tr("Price") + QLatin1Char(' ')
                    + (alert.side == 1 ? PriceServerAlertModel::tr("Above")
                                       : PriceServerAlertModel::tr("Below"))
                    + QLatin1Char(' ') + priceToStr(info, alert.price, 0);
            const QUrl sound = TnUtils::getSoundUrl(
                    alertProp.getString(QStringLiteral("PriceAlertSound")), QString());
            const bool beep = alertProp.getBool(QStringLiteral("PriceAlertBeep"));
            // The backend logged and sent it already: shown here only.
            marketWatch->showLocalAlert(info, QUuid::createUuid(), QString(), LimitTypes::price,
                                        false, false, text, beep, sound, false, false, true,
                                        text, alert.sid, 0,
                                        std::numeric_limits<double>::quiet_NaN());
        } else if (marketWatch) {
            qCInfo(lcPriceAlerts) << "Fired alert of an instrument without details" << alert.bid;
        }
    }

    // The alert may have run the event loop; the row is looked up again.
    const int now = priceAlertModel.indexOf(alert.sid, alert.aid);
    if (now >= 0)
        priceAlertModel.removeRows(now, 1);
}

// Sorts notices by kind. NEWS, reload_data, change_contr and RithmicAlert end in their own branch;
// reload_prop_acc and unknown kinds reach customAlert at the end.
void TnData::MsgUserAlertProc(const TnMessage &message)
{
    QString kind;
    QString data;
    message.getString(TnMessage::ocfAlert, kind);
    const bool hasData = message.getString(TnMessage::ocfText, data);
    if (kind == QLatin1String("NEWS")) {
        runComponent(QStringLiteral("SystemNews"));
        return;
    }
    // Both kinds carry a JSON array of instrument ids. For reload_data today's chart is dropped
    // from the cache and from todayChart; change_contr asks for the details of known instruments
    // again, all in one request.
    const bool reload = kind == QLatin1String("reload_data");
    if (reload || kind == QLatin1String("change_contr")) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(data.toUtf8(), &error);
        if (!hasData || error.error != QJsonParseError::NoError || !doc.isArray()) {
            qCWarning(lcPriceAlerts) << "Unreadable instrument list of user alert" << kind;
            return;
        }
        QJsonArray ask;
        for (const QJsonValue &v : doc.array()) {
            // Ids may be numbers or text, and what cannot be read becomes 0 and is skipped:
            // [12,"34","x"] yields 12 and 34.
            const int id = v.isString() ? v.toString().toInt() : v.toInt();
            if (id == 0)
                continue;
            if (reload) {
                if (cache)
                    cache->DeleteTodayChart(id);
                if (todayChart)
                    todayChart->UnRegChart(id, QString(), true);
            } else if (const SymbolInfoItem *info = symbolInfoCache.value(id, nullptr);
                       info && info->detailReqId == 0) {
                // Only instruments whose details have already arrived are asked for again. One
                // with a detailReqId still has a reply on its way, and one that is not cached gets
                // its request from getSymbolInfo when first needed.
                ask.append(id);
            }
        }
        // reload_data adds nothing to ask, so it ends here.
        if (ask.isEmpty())
            return;
        TnMessage request;
        request.setType(TnMessage::ocaTickerInfoReq);
        // Draws from the same counter as sendRequest, which keeps the ids distinct. The items'
        // detailReqId stays 0, so getSymbolInfo goes on reporting them as loaded meanwhile.
        request.addInt(TnMessage::ocfReqId, ++nextReqId);
        request.addString(TnMessage::ocfText, QString::fromUtf8(TnUtils::ArrayToJson(ask)));
        SocketSendData(backendSocket, request, true, true);
        return;
    }
    if (kind == QLatin1String("RithmicAlert")) {
        if (qmlType)
            emit qmlType->rithmicAlert(data);
        return;
    }
    // There is no return in this branch: after the positions are requested, the notice is also
    // passed on through customAlert.
    if (kind == QLatin1String("reload_prop_acc")) {
        bool ok = false;
        const int account = data.trimmed().toInt(&ok, 10);
        if (ok && trading)
            trading->requestAccPositions(account);
    }
    if (qmlType)
        emit qmlType->customAlert(kind, data);
}

// ---- Server alerts of user lines ----

void TnData::addServerAlert(QObject *window, LineItem &line, int symbolId, SymbolInfoItem *symbol)
{
    // Brings the backend in step with the line's isServerAlert flag. Flag set and no idAlert: an
    // alert is created. Flag cleared and an idAlert present: the alert is removed. Flag set and
    // idAlert present: nothing happens, since changes of price or side go through moveServerAlert.
    if (!isAlertPriceLine(line) || symbolId <= 0)
        return;
    if (!line.isServerAlert) {
        if (line.idAlert > 0) {
            setServerAlertRow(line.sid, line.idAlert);
            // Cleared even if no row was found, so that switching the flag on later creates a new
            // alert and does not stop at the idAlert test below.
            line.idAlert = 0;
            line.sid = 0;
        }
        return;
    }
    if (line.idAlert != 0)
        return;
    if (priceAlertModel.rowCount() >= kServerAlertLimit) {
        // The flag is taken back because no alert is made for this line. The message spells out
        // the number 100, so it has to change together with kServerAlertLimit.
        line.isServerAlert = false;
        infoDialogShow(window, tr("The limit is 100 server alerts"), tr("WARNING"), tr("Close"), 0,
                       int(Qt::WindowModal), false, false);
        return;
    }
    const QDateTime now = nowUtc();
    PriceAlertItem item;
    item.sid = symbolId;
    item.bid = symbol ? symbol->id : 0;
    item.tf = line.tf;
    // vtf sums up where the line is visible: 1 for VtAllTf and VtAllWin, -1 for VtLessTf and 0 for
    // the rest. A line with tf 0 gets 1 whatever its visType.
    if (line.tf == 0) {
        item.vtf = 1;
    } else {
        switch (line.visType) {
        case TnQmlType::VtAllTf:
        case TnQmlType::VtAllWin:
            item.vtf = 1;
            break;
        case TnQmlType::VtLessTf:
            item.vtf = -1;
            break;
        default:
            item.vtf = 0;
            break;
        }
    }
    // Two alerts made within one millisecond still get ids of their own.
    item.aid = std::max(now.toMSecsSinceEpoch(), lastServerAlertId + 1);
    lastServerAlertId = item.aid;
    item.price = line.price;
    item.side = line.alertSide;
    // utcOffset counts minutes, hence the factor 60: an offset of -300 turns 15:00 into 10:00.
    // Without a symbol no offset is added.
    item.time = now.addMSecs(-serverTimeOffsetMs).addSecs(qint64(symbol ? symbol->utcOffset : 0) * 60);
    // The line keeps both numbers, as they are the key by which moving or removing it finds the
    // row again.
    line.idAlert = item.aid;
    line.sid = symbolId;
    // The texts serve the local row only and are not sent. Without a symbol the name stays empty,
    // and the next refreshPriceAlertTexts tries to fill it.
    item.symbolText = symbol ? symbol->getName(symbolId, false) : QString();
    item.priceText = priceToStr(symbol, item.price, 0);
    item.updateText();

    TnMessage message;
    message.setType(TnMessage::ocaAddPriceAlert);
    message.addString(TnMessage::ocfText, serverAlertToJson(item));
    SocketSendData(backendSocket, message, true, false);
    priceAlertModel.addRow(item);
}

// Passes a line's new price or side on to its existing alert. The ids stay the same, so the
// backend gets an update and not a second alert.
void TnData::moveServerAlert(const LineItem &line, const SymbolInfoItem *symbol)
{
    if (!isAlertPriceLine(line) || line.idAlert <= 0)
        return;
    const int row = priceAlertModel.indexOf(line.sid, line.idAlert);
    if (row < 0)
        return;
    // A reference into the model, so the edits below change the row itself and the JSON is built
    // from the new values.
    PriceAlertItem &item = priceAlertModel.rows[row];
    // Without a real change of price or side no message goes out and the alert keeps its time.
    if (priceEqual(item.price, line.price) && item.side == line.alertSide)
        return;
    item.price = line.price;
    item.time = utcDateTime().addSecs(qint64(symbol ? symbol->utcOffset : 0) * 60);
    item.side = line.alertSide;
    item.priceText = priceToStr(symbol, item.price, 0);
    item.updateText();
    priceAlertModel.updateRow(row);
    TnMessage message;
    message.setType(TnMessage::ocaUpdatePriceAlert);
    message.addString(TnMessage::ocfText, serverAlertToJson(item));
    SocketSendData(backendSocket, message, true, false);
}

// Removes the line's alert from the list and the backend by way of setServerAlertRow. The line is
// const here, so its idAlert and sid stay as they are.
void TnData::updateServerAlert(const LineItem &line)
{
    if (!isAlertPriceLine(line) || line.idAlert <= 0)
        return;
    setServerAlertRow(line.sid, line.idAlert);
}
