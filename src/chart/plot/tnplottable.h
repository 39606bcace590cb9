#ifndef TNPLOTTABLE_H
#define TNPLOTTABLE_H

#include "chart/overlays/lineitem.h"
#include "qcustomplot/qcpabstractplottable.h"
#include "qcustomplot/qllineplotitem.h"

#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QLoggingCategory>
#include <QPoint>
#include <QUuid>

class ChartDataContainer;
class LineList;
class QHoverEvent;
class QMouseEvent;
class QPainter;
class TnAxis;
class TnData;

Q_DECLARE_LOGGING_CATEGORY(lcPlottable)

// Fills r with c; a rectangle less than two pixels wide or high becomes a cosmetic line
// (the pen stays set on the painter).
void fillRectOrLine(QPainter *painter, const QRect &r, const QColor &c);

// Base of every chart painter: key axis in bar indexes, value axis in prices. Adds view
// navigation, the crosshair shared by the charts of one instrument, the cut-off of delayed
// data, the common draw pass and the mouse editing of user lines.
class TnPlottable : public QCPAbstractPlottable
{
    Q_OBJECT
public:
    TnPlottable(TnAxis *keyAxis, TnAxis *valueAxis, ChartDataContainer *chartData,
                QlLinePlotItem *plotItem, TnData *hub);
    ~TnPlottable() override;

    TnAxis *tnKeyAxis() const { return mKeyTnAxis; }
    TnAxis *tnValueAxis() const { return mValueTnAxis; }
    QlLinePlotItem *plotItem() const { return mPlotItem; }
    TnData *hub() const { return mHub; }
    ChartDataContainer *chartData() const { return mChartData; }
    // Window scale factor x render scale: every derived pixel size is a multiple of it.
    double zoom() const { return mZoom; }
    double renderScale() const { return mRenderScale; }

    QColor background1() const { return mBackground1; }
    QColor background2() const { return mBackground2; }
    QColor borderColor() const { return mBorderColor; }
    QColor rulerLineColor() const { return mRulerLineColor; }
    QColor rulerTextColor() const { return mRulerTextColor; }
    QColor userLineBackColor() const { return mUserLineBack; }
    QColor userLineTextColor() const { return mUserLineText; }

    // Style keys "Background1Color", "Background2Color", "AxisColor".
    void setBackgroundColors(const QColor &background1, const QColor &background2,
                             const QColor &axisColor);
    // "ChartBorderColor".
    void setBorderColor(const QColor &color);
    // "QuickRuler", "QuickRulerText".
    void setRulerColors(const QColor &lineColor, const QColor &textColor);
    // "UserLineBack", "UserLineText".
    void setUserLineColors(const QColor &backColor, const QColor &textColor);
    void setScaleFactor(double scaleFactor, double renderScale);

    // One past the last bar that may be shown (delayed and end-of-day data hide the newest
    // bars); -1 when not even bar start may be shown.
    int currentBarIndex(int start) const;
    // NaN without bars, without an instrument or when no bar may be shown yet.
    double lastPrice() const;
    // last is -1 when the key range lies entirely right of the data.
    void visibleIndexRange(int &first, int &last) const;
    void clampToCurrentBar(int start, int &last) const;
    void centerOnLastPrice();
    void scrollToLastBar();
    // A value range with the price in its middle third (where following the last price
    // leaves the range alone) that holds the fitted one: widened to it, or, for a fixed
    // size above 0, placed to cover as much of it as that size allows.
    static QCPRange followRange(const QCPRange &fitted, double price, double size = 0);
    // Lowest low to highest high of the bars shown in the key range, widened by 5 % of their
    // span on each side; (0, 0) without such bars.
    QCPRange visibleBarsRange() const;
    // The value range from followRange over fitted and the last price; without a fitted
    // range or a last price, centred on the last price at its size.
    void followLastPrice(const QCPRange &fitted, double size = 0);
    // Crosshair position in key and value; key -1 hides it. True when it changed.
    bool setCrosshair(bool noBroadcast, double key, double value);
    bool hideCrosshair(bool noBroadcast) { return setCrosshair(noBroadcast, -1, 0); }

    QCPRange getKeyRange(bool &foundRange,
                         QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange &inKeyRange = QCPRange()) const override;

    // User-line editing.
    void userLineUndo(bool isUndo);
    void onLineChanged(const LineItem &line, UpdateKind kind);
    void blinkAlertLines();

    // The layer draw: background, grid, messages, user lines, content, the lines' texts,
    // ruler, buttons.
    void draw(QPainter *painter) override;
    // Text box in the top-right corner of the plot, in the painter's pen and font.
    // The text at the plot's top right; on a box of backdrop first when that is valid.
    void drawInfoText(QPainter *painter, const QString &text, const QColor &backdrop = QColor());

    // The brush draw() fills the plot with; no brush where the plot shows none of its own
    // (transparent, or a heatmap under the content).
    QBrush backgroundBrush() const;
    // The style's background gradient, also where a heat map lies under the content; the
    // plot's own fill (or black) when the style is see-through: always opaque.
    QBrush coverBrush() const;
    // r painted over with the style's background, opaque also over a heat map: the marks
    // and numbers under a text or a panel go.
    void fillBackground(QPainter *painter, const QRect &r);
    // The style's background gradient from the painter's origin over the plot's height.
    QBrush styleBrush() const;
    // The plot's background under the list laid over the plot, so nothing crosses its rows.
    void clearListArea(QPainter *painter);
    // The background under the panels laid over the plot, last: nothing shows through them.
    void clearPanelAreas(QPainter *painter);

    // Plot rectangle: the intersection of both axes' axis rects.
    QRect plotRect() const { return clipRect(); }

    // Set by the windows while a chart is reset for a new load; no grid or content then.
    bool viewPending = false;
    // Pixels kept free right of the newest bar for the last-price label (set by the price
    // axis or the window).
    int lastPriceLabelMargin = 0;

signals:
    void sig_SetNormalSize();
    void sig_SetupLine(QUuid pUuid);
    void sig_MousePlotRightUp(ChartElementType elType, QMouseEvent *event);
    void sig_MousePlotClick(ChartElementType elType, QPoint pPos);
    void sig_ViewDrawToolChanged();

public slots:
    void slot_ChartCtrl(ChartCtrlType ctrl);
    void slot_GlobalCrosshair(QObject *sender, int idSym, QDateTime moment, double price);
    void slot_MouseClick(ChartElementType elType, QMouseEvent *event);
    void slot_MouseRightUp(ChartElementType elType, QMouseEvent *event);
    void slot_hoverMoveEvent(QHoverEvent *event);
    void slot_hoverLeaveEvent();
    void slot_UpdateUserSize(QChar pSide);
    void slot_wheelScale(double factor);
    void CrosshairEvent(QPoint pPos);

protected:
    // Subclass hooks of the draw pass; empty here.
    virtual void drawPlot(QPainter *painter);
    // The grid under everything; background, where not null, is the solid colour the plot
    // rectangle is to be filled with first, for the grid to lay down with its lines.
    virtual void drawGrid(QPainter *painter, int firstIndex, int lastIndex,
                          const QColor *background);
    virtual void drawHeatmap(QPainter *painter, int firstIndex, int lastIndex, int pass);

    // Steps of the draw pass.
    void drawNoData(QPainter *painter);
    void drawDataState(QPainter *painter);
    void drawUserLines(QPainter *painter, LineList *lines);
    // The texts of the user lines drawUserLines met, on their background: after the content,
    // so that bars and studies do not cross them. Once per draw pass.
    // The lines' notes, each sliding left along its line, at its height, until clear of the
    // keepOut boxes and of the notes placed before it; a time line's note slides along its
    // line, down from the top or up from the bottom.
    void drawUserLineTexts(QPainter *painter, const QList<QRect> &keepOut = {});
    // The right edge for area, at or left of its own, where it meets none of the rects and
    // keeps gap pixels left of those it passes; its own when that would start left of left.
    static int clearRight(QRect area, const QList<QRect> &rects, int gap, int left);
    // The top of area moved down (step 1) or up (step -1) until clear of rects, within top
    // and bottom; its own top where it would leave them.
    static int clearAlong(QRect area, const QList<QRect> &rects, int step, int top, int bottom);
    void drawOffline(QPainter *painter);
    void drawQuickRuler(QPainter *painter);
    void drawControls(QPainter *painter);
    // Where drawControls draws the plot's buttons; a null rect for a button not shown.
    struct ControlRects
    {
        QRect normalSize;
        QRect crosshair;
        QRect globalCrosshair;
        QRect drawTools;
    };
    ControlRects controlRects() const;
    // The buttons' boxes, each with the spacing the buttons keep around them.
    QList<QRect> controlBoxes() const;

    // Shared guard of click, right release and drag: bars, lines, instrument and a tick.
    bool canEditLines() const;
    // Moment of a time line at bar k; invalid for none.
    QDateTime lineMomentAt(qint64 k) const;
    void createPriceLine(const QPoint &p);
    void createTimeLine(const QPoint &p);
    void startEdit(const LineItem &line);
    void clearEdit();
    void dragEditLine(const QPoint &p);
    QPoint eventPlotPos(const QPointF &itemPos) const;
    void repaint();

    TnAxis *mKeyTnAxis;
    TnAxis *mValueTnAxis;
    QlLinePlotItem *mPlotItem;
    TnData *mHub;
    ChartDataContainer *mChartData;
    double mZoom = 1.0;
    double mRenderScale = 1.0;
    QColor mBackground1;
    QColor mBackground2;
    QColor mBorderColor;
    QColor mRulerLineColor;
    QColor mRulerTextColor;
    QColor mUserLineBack;
    QColor mUserLineText;

private:
    struct LineText
    {
        QRect box;
        QColor color;
        QString text;
        int flags = 0;
        bool slides = false;
        // A time line's text gives way along its line: 1 down, -1 up.
        int along = 0;
    };
    QList<LineText> mLineTexts;
};

#endif // TNPLOTTABLE_H
