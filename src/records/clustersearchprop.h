#ifndef CLUSTERSEARCHPROP_H
#define CLUSTERSEARCHPROP_H

#include "records/tnbasejson.h"

#include <QDate>
#include <QString>
#include <QTime>

// Search inputs of the Cluster Search window, saved in layouts and as search profiles.
class ClusterSearchProp : public TnBaseJSON
{
public:
    ClusterSearchProp();

    // Every saved field and the result texts back to their defaults; the dates keep theirs.
    void setDefault();
    // An empty object without an instrument.
    QByteArray toJson() const override;
    bool fromJson(const QByteArray &json) override;

    int idBaseSymbol = 0;
    // 1 follows the current contract, 0 keeps idSymbol.
    int continuousContr = 1;
    int idSymbol = 0;
    int tickSize = 1;
    int barSizeFrom = 0;
    int barSizeTo = 0;
    // A TnQmlType::ClusterType, saved by its key text.
    int clusterTypeStr = 0;
    int rangeValue = 0;
    // Seconds.
    int tf = 3600;
    int reverseVolat = 2;
    bool isTodayFrom = true;
    QDate dateFrom;
    bool isTodayTo = true;
    QDate dateTo;
    int layoutDays = 0;
    QTime timeFrom;
    QTime timeTo;

    // Working values, never saved.
    double priceStep = 0;
    QString tfName;
    int reqTf = 0;
    int pass1Tf = -1;
    int pass2Tf = -1;
    QDate histFirstDay;
    QDate histLastDay;
    QDate curDay;
};

#endif // CLUSTERSEARCHPROP_H
