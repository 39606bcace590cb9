#ifndef TRADINGDOMLADDER_H
#define TRADINGDOMLADDER_H

#include "module/tradingdom/tradingdomrows.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QStaticText>
#include <QVariantMap>

class TradingDoMModel;
struct DoMRow;

// The DoM ladder drawn in one item: the backgrounds, borders, bars, markers and texts of the
// rows in view, straight from the ladder model, the window's row markers and its settings.
// The item covers the table's viewport and sits in its content at the scroll position, so
// row r is drawn at r * rowHeight - y. Only rows in view are repainted when they change, and
// of those only the cells whose look changed are drawn again on a canvas kept between paints.
class TradingDoMLadder : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QObject *model READ model WRITE setModel NOTIFY modelChanged)
    // One column of the ladder's rows, for the table that lays out and scrolls the item.
    Q_PROPERTY(QObject *rowModel READ rowModel CONSTANT)
    // The model's row count, told as soon as rows are put in or taken out (the table's own
    // count follows at its next layout).
    Q_PROPERTY(int rows READ rowCount NOTIFY rowsChanged)
    // The DoM window: its row markers and list settings, read by name.
    Q_PROPERTY(QObject *dom READ dom WRITE setDom NOTIFY domChanged)
    // The table: currentUserRow, lastVisCol and the column widths (colWidth()).
    Q_PROPERTY(QObject *table READ table WRITE setTable NOTIFY tableChanged)
    Q_PROPERTY(qreal rowHeight READ rowHeight WRITE setRowHeight NOTIFY rowHeightChanged)
    Q_PROPERTY(qreal scaleFactor READ scaleFactor WRITE setScaleFactor NOTIFY scaleFactorChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    // The cell under the pointer (-1: none); a hovered Bid or Ask cell has its own colour.
    Q_PROPERTY(int hoverRow READ hoverRow NOTIFY hoverChanged)
    Q_PROPERTY(int hoverColumn READ hoverColumn NOTIFY hoverChanged)
public:
    explicit TradingDoMLadder(QQuickItem *parent = nullptr);

    // What one cell shows; invalid colours are "none".
    struct Look
    {
        QColor back;
        QColor border;
        QString text;
        QColor textColor;
        bool bar = false;
        QColor barColor;
        bool barInset = false;
        bool marker = false;
        bool markerSide = false;
        QColor markerColor;
    };

    QObject *model() const;
    void setModel(QObject *model);
    QObject *rowModel() { return &m_rows; }
    QObject *dom() const { return m_dom; }
    void setDom(QObject *dom);
    QObject *table() const { return m_table; }
    void setTable(QObject *table);
    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal h);
    qreal scaleFactor() const { return m_scale; }
    void setScaleFactor(qreal f);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    int hoverRow() const { return m_hoverRow; }
    int hoverColumn() const { return m_hoverCol; }

    // Column widths read again from the table.
    Q_INVOKABLE void relayout();
    Q_INVOKABLE void setHover(int row, int column);
    // (column, row) of the cell at a point of the item; (-1, -1) over no cell.
    Q_INVOKABLE QPoint cellAt(qreal x, qreal y) const;
    // The cell's rectangle in the item; empty when the cell is not in view.
    Q_INVOKABLE QRectF cellRect(int row, int column) const;
    // The look of a cell in view, as drawn: text, textColor, back, border (null for none),
    // borderWidth, bar, barColor, barX/Y/Width/Height, marker, markerColor,
    // markerX/Y/Width/Height (in the cell), horizontalAlignment, textFormat,
    // leftPadding, rightPadding. Empty for a cell not in view.
    Q_INVOKABLE QVariantMap cellLook(int row, int column) const;
    // The text the last paint drew in a cell ("" when none or not painted).
    Q_INVOKABLE QString paintedText(int row, int column) const;

    Look look(int row, int column) const;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

signals:
    void modelChanged();
    void domChanged();
    void tableChanged();
    void rowHeightChanged();
    void scaleFactorChanged();
    void fontChanged();
    void hoverChanged();
    void rowsChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private slots:
    void sourceValueChanged();

private:
    // Values read from the DoM window (and the table's two), by name.
    enum Key {
        BestBidRow, BestAskRow, LastPriceRow, TodayHighRow, TodayLowRow, OpenPriceRow,
        TodayMaxRow, TradesMaxRow, ContractMaxRow, LastDayMaxRow, WeekMaxRow, LastWeekMaxRow,
        MonthMaxRow, LastMonthMaxRow, OpenPosPriceRow, MoveOrderRow, CurrentUserRow,
        LastRowKey = CurrentUserRow,
        OpenPos, MoveOrderTxt, MoveOrderColor, LastTradeSizeVal, PriceTxtMaxLen,
        BidAskOnPrice, LastTradeSize, IsSelfDelta, Background1, Background2, SelectionColor,
        PriceText, OutTodayPriceBack, LastPriceText, LastPriceBack, LastPriceLine, BidAskHover,
        BidText, BidHist, BidBack, AskText, AskHist, AskBack, VisVolText, VisVolHist,
        VisDeltaText, VisDeltaHist, VisDoMDeltaText, VisDoMDeltaHist, VisBidAskText,
        VisBidAskHist, VisFlowText, VisFlowHist, MaxVolText, MaxVolHist, TodayText, TodayHist,
        DeltaBuyText, DeltaBuyHist, DeltaSellText, DeltaSellHist, FlowBuyText, FlowBuyHist,
        FlowSellText, FlowSellHist, TodaySide, TodaySideUp, TodaySideDown, OrderSizeText,
        PositionPriceBuy, PositionPriceSell, PositivePL, NegativePL, LastVisCol,
        KeyCount
    };
    struct Value
    {
        int i = -1;
        bool b = false;
        QColor c;
        QString s;
    };
    struct Column
    {
        int column;
        qreal x;
        qreal width;
    };
    struct Glyphs
    {
        QStaticText text;
        qreal width = 0;
    };

    void connectSource(QObject *source);
    void readValue(int key);
    void valueChanged(int key, const Value &old);
    int maxRow(int column) const;
    // Rows first..last repainted when in view.
    void updateRows(int first, int last);
    void updateRow(int row) { updateRows(row, row); }
    void firstLastInView(qreal top, qreal bottom, int &first, int &last) const;
    int rowCount() const;
    void countRows();
    const Column *columnOf(int column) const;
    const Glyphs &glyphs(const QString &text);
    QString elided(const QString &text, qreal width);
    qreal leftPadding(int column) const;
    qreal rightPadding(int column) const;
    // What a cell was drawn with, to tell whether it must be drawn again.
    struct Drawn
    {
        Look look;
        qreal x = 0;
        qreal width = 0;
        double bar = 0;
        QString shown;
        bool valid = false;
        bool operator==(const Drawn &o) const;
    };
    void readColumns();
    // The canvas moved with a scroll of whole pixels; the rows it cut are drawn again.
    void scrollCanvas(QImage &canvas);
    // count rows put in (delta > 0) or taken out (delta < 0) from row first on: rows drawn
    // below them keep their pixels.
    void rowsMoved(int first, int delta);
    // Everything drawn again at the next paint.
    void redrawAll();
    // The area drawn again at the next paint (a null rectangle: all of it).
    void repaint(const QRect &area = QRect());
    // The cells in the area to repaint that changed, drawn on the canvas.
    void drawCanvas(QImage &canvas);
    QString shownText(const Look &look, int column, qreal width);
    void drawCell(QPainter *p, const QRectF &cell, int column, const Drawn &d);

    QPointer<TradingDoMModel> m_model;
    TradingDoMRows m_rows;
    QPointer<QObject> m_dom;
    QPointer<QObject> m_table;
    qreal m_rowHeight = 0;
    qreal m_scale = 1;
    QFont m_font;
    int m_hoverRow = -1;
    int m_hoverCol = -1;
    int m_rowCount = 0;
    Value m_values[KeyCount];
    // Notify signal index of each source's properties -> key.
    QHash<int, int> m_domSignals;
    QHash<int, int> m_tableSignals;
    QList<Column> m_columns;
    bool m_columnsRead = false;
    QHash<QString, Glyphs> m_glyphs;
    QHash<QString, QString> m_elided;
    qreal m_lineHeight = 0;
    // The rows in view as drawn on the canvas, by row.
    QHash<int, QList<Drawn>> m_drawn;
    // The canvas of a scene graph without a painter (the software one draws its own).
    QImage m_canvas;
    QRect m_dirty;
    bool m_dirtyAll = true;
    bool m_canvasValid = false;
    qreal m_canvasY = 0;
    QColor m_canvasBack;
};

#endif // TRADINGDOMLADDER_H
