#ifndef POSITIONCONTROLPROP_H
#define POSITIONCONTROLPROP_H

#include "records/tnbasejson.h"

#include <QString>

// Saved state of the Position Control window.
class PositionControlProp : public TnBaseJSON
{
public:
    PositionControlProp();

    void setDefault();
    // Always every key.
    QByteArray toJson() const override;
    bool fromJson(const QByteArray &json) override;

    // Account filter.
    int idAcc = 0;
    // "pos" positions, "order" orders, "acc" accounts.
    QString page;
    bool showFlatPos = true;
};

#endif // POSITIONCONTROLPROP_H
