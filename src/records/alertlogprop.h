#ifndef ALERTLOGPROP_H
#define ALERTLOGPROP_H

#include "limits/limittypes.h"
#include "records/tnbasejson.h"

#include <QString>

// Saved filter state of the Alert Log window.
class AlertLogProp : public TnBaseJSON
{
public:
    AlertLogProp();

    void setDefault();
    // Always both keys; the type by its enumerator name.
    QByteArray toJson() const override;
    // An unknown type name reads as vol with a warning.
    bool fromJson(const QByteArray &json) override;

    // -1 shows every instrument.
    int idSymbol = -1;
    // all shows every kind.
    LimitTypes::DataType dataType = LimitTypes::all;

    // Working value: the shown text of the instrument filter.
    QString symbolText;
};

#endif // ALERTLOGPROP_H
