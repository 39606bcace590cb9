#ifndef TRADERSRATINGITEM_H
#define TRADERSRATINGITEM_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class QJsonObject;

// One trader of a rating reply: the values (sort, CSV, Trading Viewer) and the texts the
// table shows, made once when the row is built.
struct TradersRatingItem
{
    QString nickname;
    QString accountText;
    QString tradesText;
    QString winTradesText;
    QString lossTradesText;
    int trades = 0;
    int winTrades = 0;
    int lossTrades = 0;
    int closedPL = 0;
    QString closedPLText;
    int openPL = 0;
    QString openPLText;
    int totalPL = 0;
    QString totalPLText;
    double plPercent = 0;
    QString plPercentText;
    int days = 0;
    QString daysText;
    int accountId = 0;
    QString symbols;
    QString email;
    QString language;
    QString realNick;

    // Every value is read as a JSON string: another type or a missing key is an empty
    // text, and a number that is not a 32-bit decimal integer is 0. A historical period
    // (history) has no open P/L.
    // texts: integer texts already made, shared by the rows of one reply (may be null).
    static TradersRatingItem fromJson(const QJsonObject &o, bool history,
                                      QHash<qint64, QString> *texts = nullptr);
    // The rows of a whole reply read by simdjson, exactly as fromJson reads each element;
    // false (out untouched) for a text it refuses: not a JSON array, or an object with a
    // repeated key, left to the QJsonDocument reader.
    static bool readReply(const QByteArray &json, bool history, QList<TradersRatingItem> &out);
    // The value as a 32-bit decimal integer text; 0 otherwise.
    static int toInt(const QString &text);
    // One decimal, halves away from zero (a positive value a hair below a half counts as
    // the half).
    static double roundOneDecimal(double v);
};

#endif // TRADERSRATINGITEM_H
