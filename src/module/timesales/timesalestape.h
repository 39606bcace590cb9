#ifndef TIMESALESTAPE_H
#define TIMESALESTAPE_H

#include "module/timesales/timesalesmodel.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QStaticText>
#include <QString>
#include <QVariant>

// The shown rows of the Time & Sales tape painted in one item, straight from the model:
// the cell backgrounds, limit borders and texts in the colours the window's settings give.
// It covers the table's viewport; row r is drawn at r * rowHeight - viewY. Published to
// QML as "TimeSalesTape" 1.0.
class TimeSalesTape : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(TimeSalesModel *model READ model WRITE setModel NOTIFY modelChanged)
    // Colours and font of the window: the keys are the window's property names without
    // the "l" (text, background1, ..., rowColor, fontSize, scale).
    Q_PROPERTY(QVariantMap look READ look WRITE setLook NOTIFY lookChanged)
    // Width of each column, 0 for a hidden one; shown columns are columnSpacing apart.
    Q_PROPERTY(QVariantList columnWidths READ columnWidths WRITE setColumnWidths
                       NOTIFY columnWidthsChanged)
    Q_PROPERTY(qreal columnSpacing READ columnSpacing WRITE setColumnSpacing NOTIFY columnSpacingChanged)
    Q_PROPERTY(qreal rowHeight READ rowHeight WRITE setRowHeight NOTIFY rowHeightChanged)
    Q_PROPERTY(qreal viewY READ viewY WRITE setViewY NOTIFY viewYChanged)
    // The selected row, painted only while selection is on.
    Q_PROPERTY(int currentRow READ currentRow WRITE setCurrentRow NOTIFY currentRowChanged)
    Q_PROPERTY(bool selectionOn READ selectionOn WRITE setSelectionOn NOTIFY selectionOnChanged)
    // The last shown column of the header; its right-aligned texts keep room for the bar.
    Q_PROPERTY(int lastVisCol READ lastVisCol WRITE setLastVisCol NOTIFY lastVisColChanged)
    Q_PROPERTY(int rows READ rows NOTIFY rowsChanged)
public:
    explicit TimeSalesTape(QQuickItem *parent = nullptr);

    TimeSalesModel *model() const { return tape; }
    void setModel(TimeSalesModel *m);
    QVariantMap look() const { return lookMap; }
    void setLook(const QVariantMap &m);
    QVariantList columnWidths() const;
    void setColumnWidths(const QVariantList &w);
    qreal columnSpacing() const { return spacing; }
    void setColumnSpacing(qreal v);
    qreal rowHeight() const { return rowH; }
    void setRowHeight(qreal v);
    qreal viewY() const { return topY; }
    void setViewY(qreal v);
    int currentRow() const { return selRow; }
    void setCurrentRow(int v);
    bool selectionOn() const { return selOn; }
    void setSelectionOn(bool v);
    int lastVisCol() const { return lastCol; }
    void setLastVisCol(int v);
    int rows() const { return shownRows; }

    // The cell under a point of the item as (column, row); (-1, -1) off the cells.
    Q_INVOKABLE QPoint cellAt(qreal x, qreal y) const;
    // The cells painted now, top row first: row, column, text (the model's), drawn (as
    // painted, elided), color, back, border (transparent when none) and x, y, width,
    // height in the item.
    Q_INVOKABLE QVariantList shownCells() const;

    void paint(QPainter *painter) override;

signals:
    void modelChanged();
    void lookChanged();
    void columnWidthsChanged();
    void columnSpacingChanged();
    void rowHeightChanged();
    void viewYChanged();
    void currentRowChanged();
    void selectionOnChanged();
    void lastVisColChanged();
    void rowsChanged();

private:
    struct Look
    {
        QColor text, background1, background2, selection, hiddenTicks, priceUp, priceDown,
                sideBuy, sideSell, oiUp, oiDown, oiFlat;
        QString rowColor = QStringLiteral("none");
        int fontSize = 16;
        qreal scale = 1;
    };
    struct Cell
    {
        int row = 0;
        int column = 0;
        QRectF rect;
        QString text;
        QColor color, back, border;
        int align = 0;
        qreal leftPad = 0;
        qreal rightPad = 0;
    };
    // A laid-out text: the glyphs once, and its natural width.
    struct Laid
    {
        QStaticText text;
        qreal width = 0;
    };

    void modelRowsChanged();
    // The shown cells in row order; only those whose rows meet the item.
    QList<Cell> layoutCells() const;
    Cell makeCell(const TimeSalesRow &row, int r, int col, const QRectF &rect) const;
    const Laid &laid(const QString &text) const;
    // The text as painted in that width: itself, or cut with an ellipsis.
    const Laid &fitted(const QString &text, qreal width) const;

    QPointer<TimeSalesModel> tape;
    QVariantMap lookMap;
    Look lk;
    QFont font;
    QList<qreal> widths;
    qreal spacing = 1;
    qreal rowH = 0;
    qreal topY = 0;
    int selRow = -1;
    bool selOn = false;
    int lastCol = -1;
    int shownRows = 0;
    // Texts already laid out, by text; dropped with a new font or when it grows large.
    mutable QHash<QString, Laid> laidTexts;
    // Cut texts by the whole text and the width they were cut to.
    mutable QHash<QPair<QString, int>, QString> cutTexts;
};

#endif // TIMESALESTAPE_H
