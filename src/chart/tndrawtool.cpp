#include "chart/tndrawtool.h"

TnDrawTool::TnDrawTool(ChartPlot *plot) : mPlot(plot) {}

TnDrawTool::~TnDrawTool() = default;

void TnDrawTool::paintDrawings(QPainter *painter, DrawList *list,
                               QHash<QUuid, QList<QPointF>> *cache, bool mini)
{
    if (!painter || !list)
        return;
    // The drawing kinds come with the drawing store; until then a list has nothing to show.
    Q_UNUSED(cache);
    Q_UNUSED(mini);
}
