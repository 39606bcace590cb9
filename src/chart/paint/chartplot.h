#ifndef CHARTPLOT_H
#define CHARTPLOT_H

#include "chart/paint/barspans.h"
#include "chart/paint/cellspans.h"
#include "chart/paint/gridperiods.h"
#include "chart/paint/textimages.h"
#include "chart/draw/tndrawtool.h"
#include "chart/plot/tnplottable.h"
#include "limits/limittypes.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPen>
#include <QStaticText>
#include <QBrush>
#include <QString>

#include <climits>
#include <memory>

class ClusterChart;
class ClusterChartItem;
struct ChartOrder;
struct HorzHistItem;
class QFontMetrics;
class TnBaseProp;
class TnBaseWin;
struct LimitCellState;
namespace ChartPaint {
class BarPixelTable;
class StudyRows;
}

// Pens and brushes of one paint, set on the painter only when they change; recent ones are
// kept so that alternating colours do not allocate again.
class ChartPens
{
public:
    void begin(QPainter *painter);
    void set(const QColor &color, int width = 0, Qt::PenStyle style = Qt::SolidLine);
    void setBrush(const QColor &color);
    void noBrush();
    // Fills r with c; a rectangle less than two pixels wide or high becomes a line.
    void fill(const QRect &r, const QColor &c);
    // A vertical line in the current pen; on the plot's image a one-pixel opaque pen
    // fills the same pixels instead of running the line rasteriser.
    void vline(int x, int y0, int y1);
    // Someone else set the painter's pen or brush.
    void forget() { mCurrent = -1; mCurrentBrush = -1; }

private:
    struct PenEntry
    {
        QRgb rgba = 0;
        int width = -1;
        int style = 0;
        QPen pen;
    };
    struct BrushEntry
    {
        QRgb rgba = 0;
        bool used = false;
        QBrush brush;
    };
    QPainter *mPainter = nullptr;
    bool mImage = false;
    PenEntry mPens[8];
    BrushEntry mBrushes[4];
    int mNext = 0;
    int mNextBrush = 0;
    int mCurrent = -1;
    int mCurrentBrush = -1;
};

// The integer pixel of a coordinate: halves away from zero, clamped to +-1e6 so that a far
// price cannot overflow an int; NaN gives 0 (callers skip NaN prices before).
int chartPixel(double x);

// The heat-map colour of a level: the palette's row-5 pixel at the level's share of the bar
// maximum (of its 120 columns), darkened to brightness percent below 100.
QColor heatmapColor(const QImage &palette, qint64 volume, qint64 barMax, int brightness);

// The painter of one chart window: draws the chart document on the plot's image in a fixed
// order of sub-painters, with its style re-read from the settings sets on every paint.
class ChartPlot : public TnPlottable
{
    Q_OBJECT
public:
    ChartPlot(TnAxis *keyAxis, TnAxis *valueAxis, ClusterChart *chartDoc,
              QlLinePlotItem *plotItem, TnBaseProp *chartSettings, TnData *hub,
              TnBaseProp *chartTradingSettings, TnBaseWin *ownerWin);
    ~ChartPlot() override;

    // size x renderScale() rounded, at least 4; unchanged while the render scale is 0.
    int scaledFontSize(int size) const;
    int scaledFontSize(int size, double displayScale) const;

    // Shared by the chart-type painters.
    void drawLimitMark(QPainter *painter, const LimitCellState *highlight, int sizeA, int sizeB,
                       const QPoint &centre);
    void drawTdCount(QPainter *painter, const ClusterChartItem &bar, int x, double offset);
    // Moves the centre of highlight's mark beside a number's box when the mark would cover
    // it: to its right, else to its left, within room's columns. False when the mark covers
    // the number and has no room beside it.
    static bool markBeside(const LimitCellState &highlight, QPoint &centre, const QRect &number,
                           const QRect &room);
    void drawClassicProfile(QPainter *painter, const ClusterChartItem &bar, bool showText, int x0,
                            int x1);
    void drawCluster(QPainter *painter, int first, int last);
    // The crosshair box's text for bar (an index, maybe outside the data) and price.
    QString crosshairText(int bar, double price);
    // A text of this paint that the ray labels and notes drawn later keep clear of.
    void keepClear(const QRect &box) { mLabelKeepOut.append(box); }
    // Whether a label of bar fits in box: wholly inside the plot and a space clear of the
    // labels other bars wrote in this paint (labels of one bar stack by themselves). The
    // painters write the bars from left to right.
    bool barLabelFits(const QRect &box, const ClusterChartItem &bar, int space);
    // A label of bar that barLabelFits() let in.
    void keepBarLabel(const QRect &box, const ClusterChartItem &bar);
    // The bodies of the bars beside the one whose labels come next, which its labels do not
    // enter either; empty rectangles for none.
    void setLabelNeighbours(const QRect &before, const QRect &after)
    {
        mLabelNeighbours[0] = before;
        mLabelNeighbours[1] = after;
    }
    // Whether text drawn into r with the horizontal alignment of flags meets a number or a
    // column of the left-edge profile, which are drawn over the bars, or comes within a
    // space of one: the text gives way.
    bool underHistNumber(const QRect &r, int flags, const QString &text,
                         const QFontMetrics &fm) const;
    // Whether numbers up to width pixels wide, written pitch pixels apart, keep a space from
    // their neighbours: numbers that would touch are not written.
    static bool numbersKeepApart(int width, int pitch, const QFontMetrics &fm);
    // The least pitch at which numbers up to width pixels wide keep apart.
    static int numberPitch(int width, const QFontMetrics &fm);

    // Style cached by the paint pass; read by the sub-painters.
    ClusterChart *chart = nullptr;
    TnBaseProp *settings = nullptr;
    TnBaseProp *tradingSettings = nullptr;
    TnBaseWin *owner = nullptr;
    QColor positionBuyColor, positionSellColor;
    bool posSideChart = false;
    // Trading state set by the chart window, not owned: the working orders (the price axis
    // reads the same list), the order being moved or placed (a negative id is a new order)
    // and whether it moves its trigger price rather than its price.
    QList<ChartOrder> *orders = nullptr;
    const ChartOrder *orderInEdit = nullptr;
    bool movingTrigger = false;
    QColor hiddenTickColor, hiddenTickTextColor;
    QColor deltaBuyColor, deltaSellColor;
    QColor barSideUpColor, barSideDownColor, barSideFlatColor;
    QColor reverseBuyColor, reverseSellColor, reverseBuyOutColor, reverseSellOutColor;
    QFont valueFont;
    bool clusterProfileMode = false;
    bool clusterSideLine = false;
    int clusterSideWidth = 0;
    double clusterSideRatio = 5.0;
    bool showHistAlways = false;
    bool visibleMaxima = false;
    QColor maxLenColor, openSymColor, closeSymColor, digColor, tpoColor;
    QColor initialBalanceColor, initialBalance50Color, initialBalance100Color;
    bool tpoShowSize = false;
    bool initialBalance = false;
    bool initialBalance50 = false;
    bool initialBalance100 = false;
    int tpoLetterWidth = 0;
    bool barSizeShow = false;
    QColor barSizeColor;
    QString barSizePosition;
    int barSizeFontSize = 0;
    bool tdShow = false;
    QColor tdUpColor, tdDownColor;
    int tdLineWidth = 0;
    int tdFontSize = 0;
    int tdShowValueFrom = 0;
    QFont tdFont, tdBigFont;
    int maxValueShow = 0;
    QColor maxVolumeColor, maxBuyColor, maxSellColor, maxVolumeTextColor;
    TnDrawTool drawTool;
    ChartPens pens;
    // The bars' prices as zoomed-out bar charts draw them.
    BarSpans spans;
    // What decides whether a zoomed-out footprint bar draws.
    CellSpans cellSpans;

private:
    // Limit marks drawn once, stamped onto the plot's image.
    struct MarkStamp
    {
        int size;
        int style;
        QRgb outline;
        QRgb fill;
        QImage image;
        // The image cut to its drawn pixels, at offset in it: source-over leaves the
        // transparent rest unchanged, so blending the cut one gives the same pixels.
        QImage cut;
        QPoint offset;
    };
    QList<MarkStamp> mMarkStamps;
    // Periods of the time grids, by period.
    QList<GridPeriods> mGridPeriods;

protected:
    void drawPlot(QPainter *painter) override;
    void drawGrid(QPainter *painter, int firstIndex, int lastIndex,
                  const QColor *background) override;
    void drawHeatmap(QPainter *painter, int firstIndex, int lastIndex, int pass) override;

private:
    void readStyle();
    void updateVisibleMaxima(int first, int last);
    void drawShortLastPrice(QPainter *painter);
    // The strip at the plot's bottom where the vertical histogram rows drawn last wrote their
    // numbers; empty when they wrote none.
    QRect vertRowTextStrip() const;
    // Whether the bottom rows write their numbers: the widest one, minus sign included when
    // a row is signed, keeps a space from its neighbour's. box: that widest number's box.
    bool vertRowTextsFit(qint64 largest, bool anySigned, QRect &box) const;
    // Rows whose values can be below zero (their texts carry a minus sign).
    static bool signedVertRow(int type);
    // The top row of the vertical histogram's tallest column under bar i in this paint;
    // INT_MAX where it drew none. A cell with a number that reaches down to it is drawn
    // on a box of the background, over the column.
    int vertColumnTop(int i) const;
    // Fills box with the background where a column of the vertical histogram drawn in this
    // paint runs under it, the full width of its bar.
    void clearVertColumnsUnder(QPainter *painter, const QRect &box);
    QVector<int> mVertColumnTops;
    int mVertColumnFirst = 0;
    static void drawMarkShape(QPainter *painter, ChartPens &p, int style, int d, int cx, int cy,
                              const QColor &outline, const QColor &fill);
    int px(double key) const;
    int py(double price) const;

    // Sub-painters of the other chart kinds and overlays; each draws its own part.
    void drawCrosshair(QPainter *painter);
    void drawCrosshairInfo(QPainter *painter);
    void drawContractLines(QPainter *painter, int first, int last);
    void drawVertHist(QPainter *painter, int first, int last);
    void drawZones(QPainter *painter, int first, int last);
    // One histogram column up from bottom: a one-pixel line at x when narrow, else rect
    // with its top moved to bottom - height, filled.
    void drawHistColumn(QPainter *painter, int height, const QColor &color, bool narrow,
                        int bottom, int x, QRect &rect);
    void drawPosAvgPrice(QPainter *painter);
    void drawOrders(QPainter *painter);
    void drawLineTick(QPainter *painter, int first, int last);
    void drawBars(QPainter *painter, int first, int last);
    void drawDoubleCluster(QPainter *painter, int first, int last);
    void drawBox(QPainter *painter, int first, int last);
    void drawLine(QPainter *painter, int first, int last);
    void drawPeriodProfiles(QPainter *painter, int first, int last);
    void drawVwap(QPainter *painter, int first, int last);
    void drawTwap(QPainter *painter, int first, int last);
    void drawUnfinishedAuction(QPainter *painter, int first, int last);
    void drawTrades(QPainter *painter, int first, int last);
    // Places the own trades that have no bar yet or lie after the last one.
    void placeDeals();
    // Trading labels laid out once and kept between paints, by font key and text.
    struct TextStamp
    {
        QStaticText text;
        QRect box;
    };
    QHash<QString, TextStamp> mTextStamps;
    // Trade sizes and pivot labels blended as the images of their glyphs.
    TextImages mTextImages;
    // The bars' pixel columns, shared by the study lines.
    std::unique_ptr<ChartPaint::BarPixelTable> mBarPixels;
    // The study values of the paint's bars, read once for all the study lines.
    std::unique_ptr<ChartPaint::StudyRows> mStudyRows;
    // The rows of from..to: from is first - 1 when first > 0, as the lines start there.
    const ChartPaint::StudyRows &studyRows(int from, int to);
    TextStamp textStamp(QPainter *painter, const QString &fontKey, const QString &text);
    // The stamp of text under key, textStamp()'s key of its font key and text.
    TextStamp keyedTextStamp(QPainter *painter, const QString &key, const QString &text);
    // text with its bounding box's top-left corner at topLeft; with pixels, blended from the
    // image of its glyphs where that leaves the same pixels.
    void drawStamped(QPainter *painter, const QString &fontKey, const QString &text,
                     const QPoint &topLeft, const ChartPaint::ImagePixels *pixels = nullptr);
    // With pixels, the label is blended from the image of its glyphs where that leaves the
    // same pixels. A label that gives way moves left along its line, clear of the line labels
    // placed before it in this paint. The label is placed now, in the painter's font and pen,
    // and drawn by drawPendingLabels on a box of the background.
    void drawLineLabel(QPainter *painter, const QString &fontKey, const QString &text, int right,
                       int y, bool below, const ChartPaint::ImagePixels *pixels = nullptr,
                       bool giveWay = false);
    // The line labels placed since the last call, over what was drawn since: the bars'
    // numbers under a label do not show through it.
    void drawPendingLabels(QPainter *painter);
    // text drawn at a later drawPendingLabels in font and color into r with flags; boxed,
    // on a box of the background.
    void addPendingText(const QRect &r, int flags, const QString &text, const QFont &font,
                        const QColor &color, bool boxed = true);
    struct PendingLabel
    {
        // Empty for a text drawn with flags rather than from its stamp.
        QString key;
        QString text;
        QRect at;
        QRect box;
        QFont font;
        QColor color;
        bool blend;
        int flags = 0;
        // A text drawn with flags partly on a column: where it lies on splitFill, in the
        // colour that stands out from splitColor.
        QRect splitFill = QRect();
        QColor splitColor = QColor();
    };
    QList<PendingLabel> mPendingLabels;
    // The period summaries drawPeriodProfiles lays out, handed to the pending labels by
    // drawPeriodHistogram: drawn on their boxes over the studies.
    QList<PendingLabel> mPeriodSummaries;
    // On a box chart the period profiles lie under the histogram and the cells: drawn before
    // them, their summaries kept only where they cover neither.
    bool mProfilesUnder = false;
    bool periodSummaryClear(const QRect &box, int first, int last) const;
    // A cell's number written by drawLateTexts, after the study lines, into r with flags.
    void addLateText(const QRect &r, int flags, const QString &text, const QFont &font,
                     const QColor &color);
    // The late texts over the study lines; a text under a label, mark or frame placed
    // after the bars (mLabelKeepOut from mLateKeepFrom on) or under a line label's box is
    // left out.
    void drawLateTexts(QPainter *painter);
    QList<PendingLabel> mLateTexts;
    qsizetype mLateKeepFrom = 0;
    // The first late text a TD count gives way to: the single cluster sets it to its
    // previous bar's numbers, whose column the count is centred beside; -1 for none.
    qsizetype mTdClearFrom = -1;
    // Whether the glyphs of a late text from mTdClearFrom on come within a space of r.
    bool nearLateText(const QRect &r, int space) const;
    // Trade triangles, buy and sell, drawn once and stamped onto the plot's image.
    struct TriangleStamp
    {
        QRgb color = 0;
        int half = -1;
        int height = -1;
        QImage image;
        // Cut to its drawn pixels, as MarkStamp.
        QImage cut;
        QPoint offset;
        ChartPaint::PixelRuns runs;
    };
    // image cut to the bounding box of its pixels that are not transparent; offset is the
    // box's corner in image.
    static QImage cutToDrawn(const QImage &image, QPoint &offset);
    TriangleStamp mTriangleStamps[2];
    // A trade's triangle at (x, y), pointing up for s 1 and down for s -1.
    static void drawTriangle(QPainter *painter, ChartPens &p, int x, int y, int s, int half,
                             int height, const QColor &color);
    void drawLastPrice(QPainter *painter);
    bool drawEdgeHistograms(QPainter *painter);
    // One value of an edge column; price finds the value's stored highlight.
    void drawEdgeHistBar(QPainter *painter, QColor alwaysTextColor, bool textFits,
                         const QRect &textRect, const QRect &barRect, QColor barColor,
                         qint64 value, LimitTypes::DataType kind, int sign, double price);
    bool drawLastPriceLabel(QPainter *painter);
    void drawTpSl(QPainter *painter);
    // The left-edge profile's numbers of this paint, worked out before the bars: the cells'
    // texts under them or under its columns give way, and drawHorzHists draws them.
    struct HistNumber
    {
        QRect box;
        QString text;
        QColor color;
        double price;
    };
    bool horzHistsShown(bool &multi) const;
    static bool horzHistDrawable(const HorzHistItem &r);
    void layOutHorzHists();
    void drawHorzHists(QPainter *painter);
    void drawPeriodHistogram(QPainter *painter, int first, int last);
    void drawAtr(QPainter *painter, int first, int last);
    void drawRsi(QPainter *painter, int first, int last);
    void drawTdSequentialLines(QPainter *painter, int first, int last);
    void drawWilliamsFractals(QPainter *painter, int first, int last);
    void drawSupertrend(QPainter *painter, int first, int last);
    void drawPivotPoints(QPainter *painter, int first, int last);
    void drawMovingAverages(QPainter *painter, int first, int last);
    // Where drawPosPL puts the position, pips and P/L texts; null boxes for those not shown.
    struct PosPLLayout
    {
        bool shown = false;
        QFont font;
        QFont small;
        QString fontKey;
        QString smallKey;
        QRect position;
        QRect pips;
        QRect first;
        QRect second;
    };
    PosPLLayout posPLLayout(QPainter *painter);
    // The boxes of the texts drawPosPL draws with the same layout, for the labels to keep
    // clear of.
    QList<QRect> posPLBoxes(const PosPLLayout &l) const;
    void drawPosPL(QPainter *painter, const PosPLLayout &l);
    // The heat map's colour drawn at point at and price; invalid where it draws none.
    QColor heatmapColorAt(const QPoint &at, double price) const;
    // text for a number whose glyphs lie in box at price: readable on the heat map's cell
    // under it, unless the number lies wholly on fill (its own cell or column).
    QColor readableOnHeatmap(const QColor &text, const QRect &box, double price,
                             const QRect &fill = QRect()) const;
    // The position texts' boxes of this paint, laid out before anything is drawn: the
    // numbers under them are left out, and drawPosPL draws the texts on them.
    QList<QRect> mPosPLBoxes;
    bool underPosPL(const QRect &r) const;
    // From the left edge of the book and flow columns right of the last bar to the plot's
    // right edge, the plot's height; null while the columns are off. The line labels keep
    // out of it, clear of the columns' numbers.
    QRect edgeColumnsBand() const;
    QRect mEdgeBand;
    // The list and the panels laid over the plot in this paint, filled over it at the end:
    // a number reaching under one is left out rather than cut at its edge.
    QList<QRect> mPanelBoxes;
    bool underPanel(const QRect &r) const;
    // The live bar's complete percent under the bar, its font and its box; false when it is
    // not shown.
    bool barComplete(int first, int last, QString &text, QFont &font, QRect &box);
    void drawBarComplete(QPainter *painter, const QString &text, const QFont &font,
                         const QRect &box);
    // Marks and texts of this paint that the histograms' ray labels keep clear of: the own
    // trades, the order line labels, the book and flow columns at the edge, the live bar's
    // complete percent, the footprint's cells with numbers and their labels.
    QList<QRect> mLabelKeepOut;
    struct BarLabel
    {
        QRect box;
        const ClusterChartItem *bar;
    };
    QList<BarLabel> mBarLabels;
    QRect mLabelNeighbours[2];
    QList<HistNumber> mHistNumbers;
    // The numbers' boxes and the levels' columns, which the cells' texts give way to.
    QList<QRect> mHistCover;
    int mHistNumbersRight = INT_MIN;
    // The boxes of this paint's order and bracket line labels.
    QList<QRect> mLineLabels;
    // The contract lines' names, laid out with the lines before the bars and drawn on
    // their boxes over them by drawContractNames; box is the rotated layout's.
    struct ContractName
    {
        QRect box;
        QString name;
    };
    QList<ContractName> mContractNames;
    void drawContractNames(QPainter *painter);
    // The boxes drawn so far in this paint under labels over the plot, and the last price's
    // label: the study lines drawn after them keep out of them.
    QList<QRect> mLabelHoles;
};

#endif // CHARTPLOT_H
