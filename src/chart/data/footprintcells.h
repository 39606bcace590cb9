#ifndef FOOTPRINTCELLS_H
#define FOOTPRINTCELLS_H

// Cell routines shared by the footprint and box painters: values and their texts, bar
// maxima, cell colours and highlights, hidden-tick levels, big-trade marks and the labels
// above and below a bar. One object lives for one paint.
#include "chart/data/clusterchartitem.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QRect>
#include <QString>

class ChartPlot;
class ClusterChart;
class QPainter;
class TnData;
class SymbolInfoItem;
struct LimitCellState;

namespace ClusterTypes {
constexpr int Vol = 0;
constexpr int Delta = 1;
constexpr int DeltaPers = 2;
constexpr int Sell = 3;
constexpr int Buy = 4;
constexpr int Trades = 5;
constexpr int MaxTick = 6;
constexpr int TickNum = 7;
constexpr int Classic = 8;
} // namespace ClusterTypes

class FootprintCells
{
public:
    FootprintCells(ChartPlot &plot, QPainter *painter);

    // Delta, delta % and maximum tick: values with a sign, coloured by it.
    static bool isSigned(int type);
    // A cell at its bar's maximum: |v| reaches the bar's largest negative magnitude for a
    // negative delta, the bar's maximum otherwise.
    static bool reachesMax(int type, qint64 v, qint64 barMax, qint64 negMax);
    // Index of the first cell at or above lower (cells in ascending price).
    static int firstVisibleCell(const QList<ClusterCell> &cells, double lower);

    const LimitCellState *highlight(qint64 key) const;
    QColor maxColor(int type, qint64 v) const;
    QString volumeText(qint64 v) const;
    // The cell text of a value; "/" and the hidden volume follow when hidden > 0.
    QString valueText(int type, qint64 v, qint64 hidden = 0) const;
    // valueText(), without the hidden part where the whole is wider than width in fm: it
    // would run into the next bar's text.
    QString valueTextWithin(int type, qint64 v, qint64 hidden, const QFontMetrics &fm,
                            int width) const;
    // The widest text of the values up to max: digits with "-" in front for signed types,
    // max letters for the classic profile.
    QString widthTemplate(int type, qint64 max) const;

    // Colour rules of one footprint half.
    struct Half
    {
        int type = 0;
        QColor fill;
        QColor text;
        int maxShow = 0;
        CellKey key = CellLimitKey;
        bool positionSide = true;
        // Buy keys only for the delta and buy types, sell keys only for delta and sell.
        bool keysByType = false;
        bool buySell = false;
        bool showText = false;
    };
    struct Colors
    {
        QColor fill;
        QColor text;
        QColor border;
        bool isMax = false;
        const LimitCellState *marks[3] = {nullptr, nullptr, nullptr};
    };
    // Body, text and border of a cell of value v; leader is a leader fill in force for
    // this cell (invalid for none). keyed false: no cell of the bar holds a limit key, so
    // the cell's keys are not read.
    Colors colors(const Half &half, const ClusterChartItem &bar, const ClusterCell &cell,
                  qint64 v, qint64 barMax, qint64 negMax, const QColor &leader = QColor(),
                  bool keyed = true) const;

    // The opaque body colours of one half as pixels, for bars whose cells take colors()'
    // plain colours: no keys, no reverse or position colours. valid false when one of
    // them is not opaque.
    struct Bodies
    {
        bool valid = false;
        int type = 0;
        bool isSigned = false;
        int maxShow = 0;
        QRgb fill = 0;
        QRgb buy = 0;
        QRgb sell = 0;
        QRgb maxVolume = 0;
        QRgb maxBuy = 0;
        QRgb maxSell = 0;
        // colors(...).fill of a cell of value v, as a pixel; its border is the same.
        QRgb of(qint64 v, qint64 barMax, qint64 negMax) const
        {
            if (maxShow != 0 && reachesMax(type, v, barMax, negMax)) {
                if (isSigned)
                    return v < 0 ? maxSell : maxBuy;
                return type == ClusterTypes::Sell ? maxSell
                        : type == ClusterTypes::Buy ? maxBuy
                                                    : maxVolume;
            }
            if (isSigned)
                return v < 0 ? sell : buy;
            return fill;
        }
    };
    Bodies bodies(const Half &half) const;
    // Whether colors() of the bar's cells are the plain ones Bodies holds, keys aside.
    bool plainColors(const Half &half, const ClusterChartItem &bar) const;

    // A hidden-tick level in the columns of full. In profile mode the fill is shortened
    // by the level's share of hiddenMax, kept at the right edge when towardsRight (text
    // aligned the same way). With texts, a level at a price of one of the bar's cells
    // hands its volume to that cell's text instead.
    void drawHiddenLevel(ClusterChartItem &bar, HiddenLevel &level, const QRect &full,
                         bool profile, qint64 hiddenMax, bool towardsRight, bool showText,
                         bool barValid, int rowH);
    // A cell's number as drawn: its cell, flags, text and colours, the box of its glyphs.
    struct Number
    {
        double price;
        QRect cell;
        QRect box;
        int flags;
        QString text;
        QColor color;
        QColor fill;
    };
    // The big-trade marks of a bar at column x, when one of its visible cells has one. A
    // mark goes beside its cell's number in numbers; with no room there the number is
    // written again over the mark, on its fill (only the fill where its text is empty).
    void drawBigTrades(const ClusterChartItem &bar, int x, bool anyVisible,
                       const QList<Number> &numbers = {});
    // The TPO Cluster value-area lines from x0 to x1, when the bar has a value area.
    void drawValueArea(const ClusterChartItem &bar, int x0, int x1);

    // The labels of a bar: COT high and low, bar size and TD count. Set up once per paint
    // from the bar width and the template of the widest value.
    void setUpLabels(int barW, const QString &widthTemplate);
    // centred: labels centred on x (else starting at x0); x1 is the bar's right edge.
    void drawLabels(ClusterChartItem &bar, int x0, int x1, int x, bool centred);

    // The painter's current font, set only when it changes.
    void useFont(const QFont &font);
    void forgetFont() { mFont = nullptr; }

    bool reverse = false;
    bool tpoLines = false;
    QFont cotFont;

private:
    ChartPlot &mPlot;
    QPainter *mPainter;
    ClusterChart *mChart;
    TnData *mHub;
    const SymbolInfoItem *mSym;
    const QFont *mFont = nullptr;
    QColor mTpoColor;
    QColor mCotBuy;
    QColor mCotSell;
    QColor mCotRect;
    bool mCotOn = false;
    bool mCotShow = false;
    bool mSizeShow = false;
    bool mTdShow = false;
    QFont mSizeFont;
};

#endif // FOOTPRINTCELLS_H
