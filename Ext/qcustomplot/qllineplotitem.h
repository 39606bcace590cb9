#ifndef QLLINEPLOTITEM_H
#define QLLINEPLOTITEM_H

#include "qcustomplot/qcprange.h"
#include "qcustomplot/qcustomplot.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QVariantList>

class QMouseEvent;
class QHoverEvent;
class QWheelEvent;
class QKeyEvent;
class QFocusEvent;
class QCPAxis;

// Where a position lies on a chart item.
enum ChartElementType { CeNone = 0, CePlot = 1, CeLeftAxis = 2, CeRightAxis = 3, CeBottomAxis = 4 };

// Which control button a position hits.
enum ChartCtrlType {
    CcNone = 0,
    CcAutoScroll = 1,
    CcGoToStart = 2,
    CcNormalSize = 3,
    CcCrosshair = 4,
    CcGlobalCrosshair = 5,
    CcDrawTools = 6
};

Q_DECLARE_METATYPE(ChartElementType)
Q_DECLARE_METATYPE(ChartCtrlType)

// The QML chart item: shows the rendered plot and turns pointer and key input into
// axis changes and signals that carry the chart element under the pointer.
class QlLinePlotItem : public QCustomPlot
{
    Q_OBJECT
    Q_PROPERTY(int chartLeft READ chartLeft WRITE setChartLeft NOTIFY chartLeftChanged)
    Q_PROPERTY(int chartBottom READ chartBottom WRITE setChartBottom NOTIFY chartBottomChanged)
    Q_PROPERTY(int chartRight READ chartRight WRITE setChartRight NOTIFY chartRightChanged)
    Q_PROPERTY(QRectF listRect READ listRect WRITE setListRect NOTIFY listRectChanged)
    Q_PROPERTY(QVariantList panelRects READ panelRects WRITE setPanelRects NOTIFY panelRectsChanged)
public:
    explicit QlLinePlotItem(QQuickItem *parent = nullptr);
    ~QlLinePlotItem() override;

    // Registers the item as "QlLinePlotItem" 1.0 and the two enums as meta-types.
    static void registerQmlType();

    int chartLeft() const { return mChartLeft; }
    int chartBottom() const { return mChartBottom; }
    int chartRight() const { return mChartRight; }
    void setChartLeft(int value);
    void setChartBottom(int value);
    void setChartRight(int value);
    // The list item laid over the plot (item pixels); empty when none is shown. The painters
    // keep their marks and texts out of it.
    QRectF listRect() const { return mListRect; }
    void setListRect(const QRectF &rect);
    // The list's rectangle in plot pixels.
    QRect listPlotRect() const;
    // The panels laid over the plot besides the list (item pixels, QRectF each), such as the
    // trading lists: the plot shows its background under them.
    QVariantList panelRects() const { return mPanelRects; }
    void setPanelRects(const QVariantList &rects);
    // The list and the panels in plot pixels, the empty ones left out.
    QList<QRect> listPlotRects() const;
    // An item rectangle in plot pixels.
    QRect plotRectOf(const QRectF &itemRect) const;

    double renderScale() const { return mRenderScale; }
    void setRenderScale(double scale);
    QPoint toPlotPos(const QPoint &itemPos) const;
    ChartElementType elementAt(const QPoint &plotPos) const;
    ChartCtrlType ctrlAt(ChartElementType element, const QPoint &plotPos) const;
    void setCursorShape(Qt::CursorShape shape);

    // State shared with the chart painters and the plottable base (plot pixels).
    QRect autoScrollRect{-1, -1, 0, 0};
    QRect goToStartRect{-1, -1, 0, 0};
    QRect normalSizeRect{-1, -1, 0, 0};
    QRect drawToolsRect{-1, -1, 0, 0};
    QRect crosshairRect{-1, -1, 0, 0};
    QRect globalCrosshairRect{-1, -1, 0, 0};
    bool showNormalSize = true;
    bool showCrosshair = true;
    bool showDrawTools = false;
    bool followLastBar = false;
    bool normalSizeOn = false;
    bool drawToolsOn = false;
    bool crosshairOn = false;
    bool globalCrosshairOn = false;
    bool measuring = false;
    QPoint pressPos;
    QPoint measureEndPos;
    double pressKey = 0;
    double pressValue = 0;
    double globalCrosshairIndex = -1;
    double globalCrosshairPrice = 0;
    bool inputEnabled = true;

signals:
    void sig_hoverEnterEvent();
    void sig_hoverLeaveEvent();
    void sig_hoverMoveEvent(QHoverEvent *event, QPoint localPos, ChartElementType chartElement);
    void sig_mousePressEvent(QMouseEvent *event, QPoint localPos, ChartElementType chartElement);
    void sig_mouseReleaseEvent(QMouseEvent *event, QPoint localPos, ChartElementType chartElement);
    void sig_mouseMoveEvent(QMouseEvent *event, QPoint localPos, ChartElementType chartElement);
    void sig_wheelScale(double factor);
    void sig_ChartCtrl(ChartCtrlType ctrl);
    void sig_MouseClick(ChartElementType elType, QMouseEvent *event);
    void sig_MouseRightUp(ChartElementType elType, QMouseEvent *event);
    void sig_UpdateUserSize(QChar pSide);
    void sig_CrosshairEvent(QPoint pPos);
    void chartLeftChanged();
    void chartRightChanged();
    void chartBottomChanged();
    void listRectChanged();
    void panelRectsChanged();

public slots:
    void slot_UpdateCustomPlotSize();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    QPoint plotPixels(const QPointF &itemPos) const;
    QCPAxis *firstAxis(int type) const;

    int mChartLeft = 0;
    int mChartBottom = 0;
    int mChartRight = 0;
    QRectF mListRect;
    QVariantList mPanelRects;
    double mRenderScale = 1.0;
    bool mPressNotDrag = false;
    bool mMoved = false;
    QPoint mLastMovePos;
    ChartElementType mPressedElement = CeNone;
    // Ranges at the start of a pan; the program's axis class keeps them per axis later.
    QCPRange mDragStartKeyRange;
    QCPRange mDragStartValueRange;
};

#endif // QLLINEPLOTITEM_H
