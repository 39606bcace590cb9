#ifndef SIMULATORPROP_H
#define SIMULATORPROP_H

#include "records/tnbasejson.h"

#include <QDate>

// Replay settings of the market replay engine, set from the simulator window.
class SimulatorProp : public TnBaseJSON
{
public:
    SimulatorProp();

    // The start date becomes yesterday (UTC).
    void setDefault();
    // An empty object without a valid start date.
    QByteArray toJson() const override;
    // A missing or malformed "date" leaves an invalid date.
    bool fromJson(const QByteArray &json) override;

    bool replayDoM = false;
    int days = 1;
    int speed = 1;
    QDate date;

    // Working values of the replay account, never saved.
    int accSize = 100000;
    int accCurrId = 1;
};

#endif // SIMULATORPROP_H
