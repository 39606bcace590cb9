/*
 * Answers the group, rating and nickname requests of the loopback peer from generated data.
 * installTradersRating() puts three responders on the peer; the rating and nickname ones share one
 * state object, which the caller also gets by reference to read what was asked and to script what
 * comes next. ranking() uses no random source: it hashes the request into a seed and draws the
 * figures of a row from the seed and the row number, so an equal request with equal options gives
 * an equal ranking.
 */
#include "backendrating.h"

#include "backendpeer.h"
#include "peerlink.h"
#include "tnmessage.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <memory>

Q_LOGGING_CATEGORY(lcPeerRating, "tarnex.peer.rating")

namespace {

const char *const kNicks[] = {"AlphaWolf", "ScalpKing", "DeltaQueen", "GammaRay", "PitBoss",
                              "RangeRider", "TapeReader", "SwingLow", "FadeMaster", "GapFiller",
                              "OrderFlow", "TickTock", "BidAsker", "LimitUp", "StopHunter",
                              "MeanRevert", "TrendSurfer", "VolSeller", "NightOwl", "OpenBell"};
// Instrument:contract pairs of the catalogue: ES, NQ, CL and GC on their current contracts,
// AAPL, MSFT and BTC.
const char *const kSymbols[] = {"100:1001", "101:1011", "90:900901", "45:900451", "10000:10000",
                                "41:41", "18301802:18301802"};
const char *const kLangs[] = {"en", "de", "ru", "es", "fr"};

quint32 mix(quint32 a, quint32 b)
{
    quint32 h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
}

// QJsonObject writes its keys in sorted order, so the seed depends on the keys and values of the
// request and not on the order in which the client wrote them.
quint32 seedOf(const QJsonObject &q)
{
    const QByteArray text = QJsonDocument(q).toJson(QJsonDocument::Compact);
    quint32 h = 2166136261u;
    for (char c : text)
        h = (h ^ quint8(c)) * 16777619u;
    return h;
}

// A null text leaves the text field out. The result of send() becomes the responder's own result,
// so a failed send counts as not answered.
bool reply(PeerLink *link, int type, int reqId, int result, const QString *text)
{
    TnMessage m;
    m.setType(type);
    m.addInt(TnMessage::ocfReqId, reqId);
    m.addInt(TnMessage::ocfResultCode, result);
    if (text)
        m.addString(TnMessage::ocfText, *text);
    return link->send(m);
}

QString compact(const QJsonArray &arr)
{
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

} // namespace

namespace peerrating {

QJsonArray groups()
{
    return {QJsonObject{{QStringLiteral("id"), QStringLiteral("7")},
                        {QStringLiteral("name"), QStringLiteral("Prop Challenge")}},
            QJsonObject{{QStringLiteral("id"), QStringLiteral("12")},
                        {QStringLiteral("name"), QStringLiteral("Trading Club")}}};
}

QJsonArray ranking(const QJsonObject &request, int count, bool admin)
{
    const quint32 seed = seedOf(request);
    // A missing "hist", or one sent as text, reads as 0 and so counts as the current period.
    const bool current = request.value(QLatin1String("hist")).toInt() == 0;
    const int nicks = int(sizeof(kNicks) / sizeof(kNicks[0]));
    QJsonArray out;
    for (int i = 0; i < count; ++i) {
        const quint32 r = mix(seed, quint32(i));
        const int id = 50000 + int(mix(quint32(i), 77u) % 40000u);
        // Names repeat after 20 rows with a number added: row 0 is AlphaWolf, row 20 AlphaWolf2
        // and row 45 RangeRider3. Name and id come from the row number alone, so a row keeps them
        // across different requests.
        const QString nick = QString::fromLatin1(kNicks[i % nicks])
                             + (i < nicks ? QString() : QString::number(i / nicks + 1));
        const int trades = 5 + int(r % 180u);
        // A win share of 30 to 74 per cent, cut to whole trades: 7 trades at 50 per cent give 3
        // wins, and the losses are taken as the remaining 4, so that both add up.
        const int wins = trades * int(30 + (r >> 8) % 45u) / 100;
        const int startBal = (1 + int((r >> 4) % 3u)) * 50000;
        // From -6000 to 8000. The cast to int has to come before the subtraction, which would wrap
        // to a huge number in unsigned arithmetic.
        const int closed = int((r >> 12) % 14001u) - 6000;
        QJsonObject o{{QStringLiteral("id"), QString::number(id)},
                      {QStringLiteral("nick"), nick},
                      {QStringLiteral("name"), QStringLiteral("TX-%1").arg(id)},
                      {QStringLiteral("trades"), QString::number(trades)},
                      {QStringLiteral("win_trades"), QString::number(wins)},
                      {QStringLiteral("loss_trades"), QString::number(trades - wins)},
                      {QStringLiteral("hist_pl"), QString::number(closed)},
                      {QStringLiteral("close_pl"), QString::number(closed / 2)},
                      {QStringLiteral("amount"), QString::number(startBal + closed / 2)}};
        // A third of the accounts at the partner firm: a start balance and days there.
        if (i % 3 == 1) {
            o.insert(QStringLiteral("start_bal"), QString::number(startBal));
            o.insert(QStringLiteral("zem_days"), QString::number(1 + int((r >> 20) % 30u)));
            // One draw decides both flags below, so at most one of them is set; three of its five
            // values leave both at 0.
            const int fate = int((r >> 24) % 5u);
            o.insert(QStringLiteral("zem_comleated"), fate == 0 ? QStringLiteral("1") : QStringLiteral("0"));
            o.insert(QStringLiteral("zem_lock"), fate == 1 ? QStringLiteral("3") : QStringLiteral("0"));
        } else {
            o.insert(QStringLiteral("start_bal"), QStringLiteral("0"));
        }
        if (current)
            o.insert(QStringLiteral("open_pl"), QString::number(int((r >> 16) % 1601u) - 800));
        const int nSym = int(sizeof(kSymbols) / sizeof(kSymbols[0]));
        QStringList symbols{QString::fromLatin1(kSymbols[r % quint32(nSym)])};
        if ((r >> 3) % 2u)
            symbols << QString::fromLatin1(kSymbols[(r >> 5) % quint32(nSym)]);
        symbols.removeDuplicates();
        o.insert(QStringLiteral("symbols"), symbols.join(QLatin1Char(',')));
        if (admin) {
            o.insert(QStringLiteral("email"), nick.toLower() + QStringLiteral("@example.com"));
            o.insert(QStringLiteral("lang"), QString::fromLatin1(kLangs[r % 5u]));
            o.insert(QStringLiteral("real_nick"), QStringLiteral("user%1").arg(id));
        }
        out.append(o);
    }
    return out;
}

} // namespace peerrating

// The returned reference points into state owned by the rating and nickname responders. It is
// valid until both are replaced or the peer is gone; a second installation on the same peer
// replaces them and starts a new state.
BackendRating &installTradersRating(BackendPeer &peer, const RatingPeerOptions &options)
{
    auto state = std::make_shared<BackendRating>();
    state->options = options;
    peer.setResponder(TnMessage::ocaTradersGroupReq, [](PeerLink *link, const TnMessage &m) {
        int reqId = 0;
        m.getInt(TnMessage::ocfReqId, reqId);
        const QString text = compact(peerrating::groups());
        return reply(link, TnMessage::ocaCustomReplay, reqId, 1, &text);
    });
    peer.setResponder(TnMessage::ocaTradersRatingReq, [state](PeerLink *link, const TnMessage &m) {
        int reqId = 0;
        m.getInt(TnMessage::ocfReqId, reqId);
        QString body;
        m.getString(TnMessage::ocfText, body);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
        // A body that is no JSON object is answered with -1 and an empty list. It is not recorded
        // and uses up no scripted text.
        if (!doc.isObject()) {
            qCInfo(lcPeerRating) << "Rating request unreadable:" << error.errorString();
            const QString empty = QStringLiteral("[]");
            return reply(link, TnMessage::ocaCustomReplay, reqId, -1, &empty);
        }
        state->requests.append(doc.object());
        QString text;
        if (!state->scriptedRatingTexts.isEmpty())
            text = state->scriptedRatingTexts.takeFirst();
        else
            text = compact(peerrating::ranking(doc.object(), state->options.traders,
                                               state->options.admin));
        return reply(link, TnMessage::ocaCustomReplay, reqId, 1, &text);
    });
    peer.setResponder(TnMessage::ocaSetNickReq, [state](PeerLink *link, const TnMessage &m) {
        int reqId = 0;
        m.getInt(TnMessage::ocfReqId, reqId);
        QString nick;
        m.getString(TnMessage::ocfLogin, nick);
        state->nickRequests.append(nick);
        static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_.-]{5,20}$"));
        int code = 1;
        // Taken is tested before the allowed form, so "bullrunner" gets -2, while a free name of
        // four letters gets -1.
        if (state->takenNicks.contains(nick, Qt::CaseInsensitive))
            code = -2;
        else if (!allowed.match(nick).hasMatch())
            code = -1;
        // A granted nickname counts as taken from now on: asking for it again, in any letter case,
        // gives -2.
        if (code == 1)
            state->takenNicks.append(nick);
        return reply(link, TnMessage::ocaSetNickRep, reqId, code, nullptr);
    });
    // The state lives as long as the responders that hold it.
    return *state;
}
