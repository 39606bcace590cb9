#ifndef VOLJOURNALPROP_H
#define VOLJOURNALPROP_H

#include "records/tnbasejson.h"

#include <QDate>
#include <QString>

// Saved control-panel state of the Volume Journal window.
class VolJournalProp : public TnBaseJSON
{
public:
    VolJournalProp();

    void setDefault();
    // An empty object without an instrument.
    QByteArray toJson() const override;
    // Period "C" restores the contract, the other periods the date.
    bool fromJson(const QByteArray &json) override;

    int idBaseSymbol = 0;
    // "S" day, "W" week, "M" month, "C" contract.
    QString tf;
    bool isToday = true;
    QDate date;
    // Contract of period "C".
    int idSymbol = 0;
};

#endif // VOLJOURNALPROP_H
