#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include <functional>

class BackendPeer;

// Today's chart on the backend peer: the one-second day (370 -> 371), the gap-fill
// trades (367 -> 368) and today's minute bars (399 -> 400). Tests script the answers; without a script the peer makes up a
// small day for any instrument.
struct BackendToday
{
    struct Request
    {
        int type = 0;
        int reqId = 0;
        QJsonObject json;
    };

    // Result code of the next replies.
    int result = 1;
    // Text of the next 371; empty: a generated day of one-second records up to now.
    QByteArray dayText;
    QDateTime nowDate;
    qint64 nowTradeId = 0;
    // Text of the next 368; empty: "[]".
    QByteArray tradesText;
    // Without dayText: today's day of the instrument a request asks for, with the reply's
    // now and last trade id; false: the generated day.
    std::function<bool(const QJsonObject &request, QByteArray &text, QDateTime &now,
                       qint64 &tradeId)>
            liveDay;
    // Result code of the next 400s.
    int barsResult = 1;
    // Text of the next 400; empty: liveBars, else "[]".
    QByteArray barsText;
    // Without barsText: today's minute bars of the instrument asked for, with the reply's
    // now and last trade id.
    std::function<bool(const QJsonObject &request, QByteArray &text, QDateTime &now,
                       qint64 &tradeId)>
            liveBars;
    // Off: requests are only recorded; the test answers with answerLast().
    bool autoAnswer = true;
    QList<Request> requests;

    // The generated day: one record a minute from midnight UTC until now.
    static QByteArray generatedDay(const QDateTime &now, double price);
};

// The script the installed responders use.
BackendToday &backendToday();
void installToday(BackendPeer &peer);
// Answers the last recorded request of the type on the peer's last link; with sid, the
// last one for that instrument.
bool answerToday(BackendPeer &peer, int type, int sid = 0);
