/*
 * Declares the helper that paints one axis and reports how much room it takes. It has no setters:
 * the fields are its input, so they must hold current values before draw() or size() runs, and
 * neither call changes them. Tick labels pass through getTickLabelData(), whose result serves
 * measuring, placing and drawing alike.
 */
#ifndef QCAXISPAINTER_H
#define QCAXISPAINTER_H

#include "qcustomplot/qcaxis.h"

#include <QColor>
#include <QFont>
#include <QPen>
#include <QRect>
#include <QVector>

class QCustomPlot;
class QPainter;

// Draws one axis (line, ticks, tick labels, label) and measures the room it needs.
class QCPAxisPainterPrivate
{
public:
    explicit QCPAxisPainterPrivate(QCustomPlot *parentPlot);
    virtual ~QCPAxisPainterPrivate() = default;

    virtual void draw(QPainter *painter);
    virtual int size();

    QCPAxis::AxisType type = QCPAxis::atLeft;
    QPen basePen;
    int labelPadding = 0;
    QFont labelFont;
    QColor labelColor;
    QString label;
    int tickLabelPadding = 0;
    double tickLabelRotation = 0;
    QCPAxis::LabelSide tickLabelSide = QCPAxis::lsOutside;
    // With this on, a label such as 2e+06 is shown as 2, a multiplication sign and 10 with a
    // raised 6.
    bool substituteExponent = true;
    bool numberMultiplyCross = false;
    int tickLengthIn = 5;
    int tickLengthOut = 0;
    QPen tickPen;
    QFont tickLabelFont;
    QColor tickLabelColor;
    QRect axisRect;
    QRect viewportRect;
    int offset = 0;
    bool abbreviateDecimalPowers = false;
    bool reversedEndings = false;
    // Absolute pixel positions: x for a horizontal axis, y for a vertical one. Entry i belongs to
    // entry i of tickLabels.
    QVector<double> tickPositions;
    QList<QString> tickLabels;

    struct TickLabelData
    {
        QString basePart, expPart, suffixPart;
        QRect baseBounds, expBounds, suffixBounds, totalBounds, rotatedTotalBounds;
        QFont baseFont, expFont;
    };

    virtual void placeTickLabel(QPainter *painter, double position, int distanceToAxis,
                                const QString &text, QSize *tickLabelsSize);
    virtual void drawTickLabel(QPainter *painter, double x, double y, const TickLabelData &labelData) const;
    virtual TickLabelData getTickLabelData(const QFont &font, const QString &text) const;
    virtual QPointF getTickLabelDrawOffset(const TickLabelData &labelData) const;
    virtual void getMaxTickLabelSize(const QFont &font, const QString &text, QSize *tickLabelsSize) const;

protected:
    QCustomPlot *mParentPlot;
};

#endif // QCAXISPAINTER_H
