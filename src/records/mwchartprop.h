#ifndef MWCHARTPROP_H
#define MWCHARTPROP_H

#include "records/tnbasejson.h"

#include <QString>

// Saved state of the market-watch chart window.
class MWChartProp : public TnBaseJSON
{
public:
    MWChartProp();

    void setDefault();
    // A user size goes out only above 0, with its view size.
    QByteArray toJson() const override;
    bool fromJson(const QByteArray &json) override;

    // "D" day, "W" week, "M" month.
    QString period;
    // Seconds.
    int tf = 60;
    // TnQmlType::DeltaType.
    int deltaType = 2;
    // "-" none, "V" volume, "D" delta, "VD" both.
    QString vHist;
    // TnQmlType::LineType of new user lines.
    int lineType = 0;
    // User-set scales, 0 for none.
    double userSizeX = 0;
    int viewSizeX = 0;
    double userSizeY = 0;
    int viewSizeY = 0;
};

#endif // MWCHARTPROP_H
