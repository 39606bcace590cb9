#ifndef TNTEMPLATESAVE_H
#define TNTEMPLATESAVE_H

#include "records/tnbasejson.h"

#include <QString>

// The record of one template file: the object's name, its kind ("l", "s", "tn"), the limit
// data type or the snapshot's instrument, and the object's own JSON text.
class TnTemplateSave final : public TnBaseJSON
{
public:
    QByteArray toJson() const override;
    // A text that is not a JSON object changes nothing.
    bool fromJson(const QByteArray &json) override;

    QString name;
    QString ttype;
    int ltype = 0;
    QString data;
};

#endif // TNTEMPLATESAVE_H
