#ifndef TIMESALESPROP_H
#define TIMESALESPROP_H

#include "records/tnbasejson.h"

#include <QDate>
#include <QTime>

// Saved control-panel state of the Time & Sales window.
class TimeSalesProp : public TnBaseJSON
{
public:
    TimeSalesProp();

    // Every saved field back to its default; the date keeps its value.
    void setDefault();
    // An empty object unless both the instrument and the contract id are set.
    QByteArray toJson() const override;
    // Resets, then reads the keys of the record's mode; false when not a JSON object.
    bool fromJson(const QByteArray &json) override;

    int idBaseSymbol = 0;
    // 1 follows the current contract, 0 keeps idSymbol.
    int continuousContr = 1;
    int idSymbol = 0;
    // Price step in instrument ticks.
    int tickSize = 1;
    int volFilter = 0;
    bool aggregate = false;
    bool hiddenTicks = true;
    // TnQmlType::TickMergeBy.
    int tickMergeBy = 0;
    bool isToday = true;
    QDate date;
    QTime timeFrom;
    QTime timeTo;
    int lessVolFilter = 0;
    int spreadFilter = 0;

    // Working values, never saved.
    double priceStep = 0;
    bool isLive = false;
};

#endif // TIMESALESPROP_H
