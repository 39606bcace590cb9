#include "demostudies.h"

#include "backendchart.h"
#include "chart/overlays/vwaplist.h"
#include "settings/tnbaseprop.h"

#include <QTime>

namespace {

void serve(BackendChart &chart, const char *suffix, const TnBaseJSON &value)
{
    chart.selfParams.insert(QStringLiteral("Chart") + QLatin1String(suffix),
                            {1, QString::fromLatin1(TnBaseJSON::pack(value))});
}

} // namespace

void serveDemoStudies(BackendChart &chart)
{
    VwapList vwap;
    vwap.clearRows();
    const struct
    {
        int tf;
        const char *color;
    } rows[] = {{86460, "#ff9800"}, {604800, "#7e57c2"}, {3600, "#26a69a"}, {-1, "#ec407a"}};
    for (const auto &r : rows) {
        auto *row = new VwapItem;
        row->state = true;
        row->tf = r.tf;
        row->color = QColor(QLatin1String(r.color));
        row->lineWidth = 2;
        row->timeStart = QTime(17, 0);
        vwap.rows.append(row);
    }
    serve(chart, "_stVWap", vwap);

    TnBaseProp twap;
    twap.createStTWap();
    twap.setBool(QStringLiteral("Show"), true);
    serve(chart, "_stTWap", twap);
    TnBaseProp tpo;
    tpo.createStTpoVol();
    tpo.setBool(QStringLiteral("Show"), true);
    serve(chart, "_stTpoVol", tpo);
    TnBaseProp auctions;
    auctions.createStUnfinishedAuction();
    auctions.setBool(QStringLiteral("Show"), true);
    serve(chart, "_stUnfinishedAuction", auctions);
}
