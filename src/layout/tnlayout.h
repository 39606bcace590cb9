#ifndef TNLAYOUT_H
#define TNLAYOUT_H

#include "records/tnbasejson.h"
#include "layout/tnlayoutdata.h"

#include <QList>
#include <QString>

// A saved layout: the records of the open windows and the desktops as JSON text.
struct TnLayout : TnBaseJSON
{
    QByteArray toJson() const override;
    bool fromJson(const QByteArray &json) override;

    QList<TnLayoutData> list;
    QString desktop;
};

#endif // TNLAYOUT_H
