// The partner firm's orders from the partner report: new accounts, restarts and
// extensions, the postal address, re-qualifying and the delayed orders.
#include "module/zemreport/zemreport.h"

#include "hub/tndata.h"
#include "tnmessage.h"
#include "app/tnutils.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QQuickWindow>

Q_DECLARE_LOGGING_CATEGORY(lcZemReport)

int ZemReport::sendOrderRequest(TnMessage &message, OrderKind kind)
{
    // The id exists only once the request is sent; storing the kind under it lets orderReply tell
    // apart several outstanding requests.
    const int id = hub->sendRequest(&message);
    orderReqs.insert(id, kind);
    return id;
}

void ZemReport::placeOrder(QString act, QString promo, int pPackId, QDate pStart)
{
    if (!hub)
        return;
    QJsonObject order{{QStringLiteral("act"), TnData::safeString(act)},
                      {QStringLiteral("pcode"), TnData::safeString(promo)}};
    // "aid" changes its meaning with the action: for "ADD" it is the chosen package and a start
    // date goes along; for any other action it is the shown account, and pPackId and pStart are
    // ignored.
    if (act == QLatin1String("ADD")) {
        order.insert(QStringLiteral("aid"), pPackId);
        order.insert(QStringLiteral("sdate"), pStart.toString(QStringLiteral("dd/MM/yyyy")));
    } else {
        order.insert(QStringLiteral("aid"), currentAccId);
    }
    TnMessage m;
    m.setType(TnMessage::ocaPlaceZemOrder);
    m.addString(TnMessage::ocfText, QString::fromUtf8(TnUtils::ObjectToJson(order)));
    sendOrderRequest(m, PlaceOrder);
}

void ZemReport::setUserAddr(QString city, QString country_state, QString address,
                            QString postal_code)
{
    if (!hub)
        return;
    const QJsonObject addr{{QStringLiteral("city"), TnData::safeString(city)},
                           {QStringLiteral("country_state"), country_state},
                           {QStringLiteral("address"), TnData::safeString(address)},
                           {QStringLiteral("postal_code"), TnData::safeString(postal_code)}};
    TnMessage m;
    m.setType(TnMessage::ocaSetUserAddr);
    m.addString(TnMessage::ocfText, QString::fromUtf8(TnUtils::ObjectToJson(addr)));
    sendOrderRequest(m, SetAddress);
}

void ZemReport::reQualifying()
{
    // Without the trading account liveValues would give 0, which the check below would take for no
    // open result, so a missing account ends here.
    if (!hub || !hub->getAccount(currentAccId))
        return;
    double position = 0, trade = 0, fees = 0;
    liveValues(&position, &trade, &fees);
    // Any open profit or loss, for example -12.5, stops the request with a dialog, and nothing is
    // sent.
    if (position != 0) {
        hub->infoDialogShow(qmlWin, tr("Please close opened positions."), tr("WARNING"),
                            tr("Close"), 0, int(Qt::WindowModal), false, false);
        return;
    }
    TnMessage m;
    m.setType(TnMessage::ocaPropReQualifying);
    m.addInt(TnMessage::orfAccId, currentAccId);
    sendOrderRequest(m, ReQualify);
}

void ZemReport::loadDelayOrders()
{
    if (!hub)
        return;
    TnMessage m;
    m.setType(TnMessage::ocaGetPropDelayOrder);
    // Kept apart from orderReqs because the answer is a list for delayOrdersReply, not a result
    // for orderReply. A later load overwrites the id of an earlier one.
    delayReqId = hub->sendRequest(&m);
}

void ZemReport::delayOrdersReply(const QString &data)
{
    // Cleared before parsing, so an unreadable answer also ends the request.
    delayReqId = 0;
    QJsonArray orders;
    if (!TnUtils::JsonToArray(data.toUtf8(), &orders)) {
        qCWarning(lcZemReport) << "Unreadable delayed order list, the list stays";
        return;
    }
    delayOrders.setOrders(orders);
}

void ZemReport::delayOrderSetDate(int id, QDate pDate)
{
    if (!hub)
        return;
    QJsonObject o{{QStringLiteral("oid"), id}};
    // An invalid date leaves "sdate" out, which means start now; 5 March 2025 is sent as
    // "05/03/2025".
    if (pDate.isValid())
        o.insert(QStringLiteral("sdate"), pDate.toString(QStringLiteral("dd/MM/yyyy")));
    TnMessage m;
    m.setType(TnMessage::ocaPropDelayOrderSetDate);
    m.addString(TnMessage::ocfText, QString::fromUtf8(TnUtils::ObjectToJson(o)));
    sendOrderRequest(m, DelayDate);
    // The list shows the new date at once, before the answer arrives; the reload then replaces it
    // with the backend's list. Starting the running timer again restarts it, so quick successive
    // changes lead to one reload after the last.
    delayOrders.setBeginDate(id, pDate);
    delayReload.start();
}

void ZemReport::orderReply(OrderKind kind, const QString &data, int resCode)
{
    // Only result 1 is success. Otherwise the text of the answer is the reason: " No funds " is
    // shown as "Fail No funds", and an empty one as "Fail" alone.
    if (resCode != 1) {
        const QString reason = data.trimmed();
        qCWarning(lcZemReport).noquote() << "Partner order request" << int(kind) << "refused, result"
                                         << resCode << reason;
        QString text = tr("Fail");
        if (!reason.isEmpty())
            text += QLatin1Char(' ') + reason;
        hub->infoDialogShow(qmlWin, text, tr("WARNING"), tr("Close"), 0, int(Qt::WindowModal),
                            false, false);
        return;
    }
    switch (kind) {
    case PlaceOrder:
        hub->infoDialogShow(qmlWin,
                            tr("The payment instructions have been sent to your email")
                                    + QLatin1Char(' ') + hub->userInfo.email,
                            tr("INFO"), tr("Close"), 0, int(Qt::WindowModal), false, false);
        break;
    case SetAddress:
        // The flag lives in the hub's user data, so it is set only after the backend accepted the
        // address, and the signal is sent only when the value really changes.
        if (!hub->userInfo.isSetAddr) {
            hub->userInfo.isSetAddr = true;
            emit isSetAddrChanged();
        }
        break;
    case ReQualify:
    // Success needs no message here; for a delayed date the list was already updated when the
    // request was sent.
    case DelayDate:
        break;
    }
}
