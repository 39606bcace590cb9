#ifndef TRADINGDOMPROP_H
#define TRADINGDOMPROP_H

#include "records/tnbasejson.h"

// Saved control-panel state of the DoM trading window.
class TradingDoMProp : public TnBaseJSON
{
public:
    TradingDoMProp();

    void setDefault();
    // An empty object without an instrument.
    QByteArray toJson() const override;
    bool fromJson(const QByteArray &json) override;

    int idAcc = 0;
    int idBaseSymbol = 0;
    // Price step in instrument ticks.
    int tickSize = 1;
    bool autoCenter = true;
    bool lockTrade = false;
    // TnQmlType::DeltaType.
    int deltaType = 2;
};

#endif // TRADINGDOMPROP_H
