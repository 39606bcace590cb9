/*
 * Answers system news requests from one text that can be replaced, either at once or when answer()
 * is called. The responder notes every request id, then sends the current text or, while hold is
 * set, stores the link and id in held. Both ways of answering go through send(), which checks the
 * link first.
 */
#include "backendnews.h"

#include "backendpeer.h"
#include "peerlink.h"
#include "tnmessage.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

BackendNews::BackendNews(BackendPeer &peer)
    : QObject(&peer), text(demoText())
{
    setObjectName(QStringLiteral("BackendNews"));
    peer.setResponder(TnMessage::ocaSysNewsReq, [this](PeerLink *link, const TnMessage &m) {
        int reqId = 0;
        m.getInt(TnMessage::ocfReqId, reqId);
        requests.append(reqId);
        if (hold)
            held.append({link, reqId});
        else
            send(link, reqId, text);
        // True even when the send failed or the request was held, so the peer does not add an
        // automatic reply of its own.
        return true;
    });
}

QString BackendNews::demoText()
{
    // Dates count back from the local day on which the object is built, so the items are 0, 3 and
    // 9 days old at that time.
    const QDate today = QDate::currentDate();
    const auto item = [](const QDate &day, const QString &text) {
        return QJsonObject{{QStringLiteral("cdate"), day.toString(QStringLiteral("dd.MM.yyyy"))},
                           {QStringLiteral("text"), text}};
    };
    const QJsonArray arr{
            item(today,
                 QStringLiteral("Holiday trading hours: CME equity index futures close early on "
                                "24 and 31 December. The full calendar is on "
                                "<a href=\"https://www.cmegroup.com/trading-hours.html\">"
                                "cmegroup.com</a>.")),
            item(today.addDays(-3),
                 QStringLiteral("Server price alerts now follow your chart lines: tick "
                                "<b>Server Alert</b> in a price alert line and the backend "
                                "watches it while the terminal is closed. The limit is 100 "
                                "alerts.")),
            item(today.addDays(-9),
                 QStringLiteral("We never ask for your password by message or e-mail. Links "
                                "like <a href=\"javascript:alert('password')\">this one</a> "
                                "are not opened."))};
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

bool BackendNews::send(PeerLink *link, int reqId, const QString &list)
{
    // A held link is a QPointer and turns null once the link object is destroyed, so a late answer
    // to it ends here with false.
    if (!link || !link->isConnected())
        return false;
    TnMessage reply;
    reply.setType(TnMessage::ocaSysNewsRep);
    reply.addInt(TnMessage::ocfReqId, reqId);
    reply.addInt(TnMessage::ocfResultCode, 1);
    reply.addString(TnMessage::ocfText, list);
    return link->send(reply);
}

bool BackendNews::answer(int index, const QString &list)
{
    // The entry stays in held after being answered: indexes do not shift, and the same request can
    // be answered again with another list.
    if (index < 0 || index >= held.size())
        return false;
    const Held h = held.at(index);
    return send(h.link, h.reqId, list);
}

void installNews(BackendPeer &peer)
{
    if (!backendNews(peer))
        new BackendNews(peer);
}

BackendNews *backendNews(BackendPeer &peer)
{
    // Finds the object by the name its constructor sets, among the peer's direct children only.
    return peer.findChild<BackendNews *>(QStringLiteral("BackendNews"),
                                         Qt::FindDirectChildrenOnly);
}
