#ifndef DEALITEM_H
#define DEALITEM_H

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

class SymbolInfoItem;

// One executed trade of an account.
struct DealItem
{
    qint64 id = 0;
    int accId = 0;
    int symId = 0;
    int symBaseId = 0;
    int side = 0;       // 1 buy, else sell (0 none)
    int size = 0;
    int type = 0;
    int count = 0;      // fills merged into this deal
    QDateTime date;     // UTC
    double price = 0;
    qint64 orderId = 0;
    double chartX = -1; // placed by the chart painter
    int posSide = 0;    // position side after the deal: 1, -1, 0
    QString sideText;
    QString sizeText;
    QString typeText;
    QString priceText;
    QString dateText;
    bool afterLastBar = false;

    // Earlier date, or the same date and a smaller id.
    bool precedes(const QDateTime &d, qint64 i) const
    {
        return date < d || (date == d && id < i);
    }
    bool sameDeal(const DealItem &o) const { return date == o.date && id == o.id; }

    // Builds the five texts; a deal of an earlier day than today shows its date.
    static void updateText(DealItem &deal, const SymbolInfoItem *sym, const QDate &today);
};

Q_DECLARE_METATYPE(DealItem)

#endif // DEALITEM_H
