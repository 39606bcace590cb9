#ifndef TNDRAWTOOL_H
#define TNDRAWTOOL_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QUuid>

class ChartPlot;
class DrawList;
class QPainter;

// The drawing-tool controller of one chart painter: paints the user's drawings over the
// chart and edits them with the mouse.
class TnDrawTool : public QObject
{
    Q_OBJECT
public:
    explicit TnDrawTool(ChartPlot *plot);
    ~TnDrawTool() override;

    // Paints the drawings of list shown on this chart; cache holds their geometry (null:
    // the tool's own). With mini set, profile drawings are left out.
    void paintDrawings(QPainter *painter, DrawList *list,
                       QHash<QUuid, QList<QPointF>> *cache, bool mini);

    ChartPlot *plot() const { return mPlot; }

private:
    ChartPlot *mPlot;
    QHash<QUuid, QList<QPointF>> mCache;
};

#endif // TNDRAWTOOL_H
