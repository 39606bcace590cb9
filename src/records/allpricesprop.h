#ifndef ALLPRICESPROP_H
#define ALLPRICESPROP_H

#include "records/tnbasejson.h"

#include <QDate>
#include <QTime>

// Saved control-panel state of the All Prices window.
class AllPricesProp : public TnBaseJSON
{
public:
    AllPricesProp();

    // Every saved field back to its default; the two dates keep their values.
    void setDefault();
    // An empty object without an instrument; the whole contract writes no range.
    QByteArray toJson() const override;
    // The whole contract stops reading after the contract choice.
    bool fromJson(const QByteArray &json) override;

    int idBaseSymbol = 0;
    int tickSize = 1;
    bool isFullContr = false;
    bool isCurrentContr = true;
    int idSymbol = 0;
    bool isTodayFrom = true;
    QDate dateFrom;
    bool isTodayTo = true;
    QDate dateTo;
    // Days from the start to an end of today, kept so a restored range ends today again.
    int layoutDays = 0;
    QTime timeFrom;
    QTime timeTo;

    // Working values, never saved.
    double priceStep = 0;
    int reqTf = 0;
    QDate loadFrom;
    QDate loadTo;
    QDate loadDay;
};

#endif // ALLPRICESPROP_H
