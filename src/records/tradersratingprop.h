#ifndef TRADERSRATINGPROP_H
#define TRADERSRATINGPROP_H

#include "records/tnbasejson.h"

#include <QDate>
#include <QString>

// Saved state of the traders rating window.
class TradersRatingProp : public TnBaseJSON
{
public:
    TradersRatingProp();

    void setDefault();
    // Always every key.
    QByteArray toJson() const override;
    bool fromJson(const QByteArray &json) override;

    int group = 0;
    // Exchange id, -1 all.
    int exch = -1;
    int id_symbol = 0;

    // Working values of the shown rating, never saved.
    int tzOffset = 0;
    int history = 0;
    QDate firstDay;
    QDate lastDay;
    QString groupName;
    QString exchName;
    QString symbolText;
};

#endif // TRADERSRATINGPROP_H
