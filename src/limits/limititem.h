#ifndef LIMITITEM_H
#define LIMITITEM_H

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QTime>
#include <QUuid>

// One rule row of a limit list, copied by value. The defaults are those of a new row
// (LimitList::addRow), apart from the uuid, which addRow makes fresh.
struct LimitItem
{
    QUuid uuid;
    bool state = true;
    qint32 value = 0;      // threshold on the magnitude; 0 or less never matches
    qint32 addValue = 0;   // minimum of the second value
    qint32 side = 0;       // 0 both signs, 1 positive only, -1 negative only
    bool maxVal = false;   // only the maximum of its group
    qint32 barSide = 0;    // LimitTypes::BarSide
    qint32 tradeType = 0;  // LimitTypes::TradeType
    qint32 drawSize = 0;
    qint32 drawStyle = 0;  // 0 square, 1 circle, 2 triangle
    QColor font = QColor(Qt::white);
    QColor back = QColor(Qt::transparent);
    QColor border = QColor(Qt::transparent);
    QTime timeFrom = QTime(0, 0);
    QTime timeTo = QTime(23, 59);  // whole minute, inclusive
    bool alert = false;
    bool alertRepeat = false;
    bool alertLog = true;
    bool alertSend = false;
    bool alertFocus = false;
    bool alertMsg = false;
    QString alertSound;    // local file URL; empty: the application's alert sound
    // The row as read, so keys this version does not know survive a save.
    QJsonObject saved;
};

// The new-POC alert settings of a list.
struct LimitPocAlert
{
    bool alert = false;
    int pips = 0;  // smallest POC move, in price steps, that alerts
    bool repeat = false;
    bool log = true;
    bool send = false;
    bool focus = true;
    bool msg = true;
    QString sound;
};

#endif // LIMITITEM_H
