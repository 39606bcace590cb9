/*
 * Declares a layout that keeps its elements in a list of rows and derives its dimensions from that
 * list instead of storing them. A cell is addressed either by row and column or by one flat index,
 * with rowColToIndex and indexToRowCol to translate between the two. Stretch factors and spacings
 * are held apart from the cells.
 */
#ifndef QCPLAYOUTGRID_H
#define QCPLAYOUTGRID_H

#include "qcustomplot/qcplayout.h"

// Rows and columns of elements sized by stretch factors and size limits.
class QCPLayoutGrid : public QCPLayout
{
    Q_OBJECT
public:
    enum FillOrder { foRowsFirst = 0, foColumnsFirst = 1 };
    Q_ENUM(FillOrder)

    QCPLayoutGrid() = default;
    ~QCPLayoutGrid() override;

    int rowCount() const { return mElements.size(); }
    // The first row stands for the whole grid, so rows must have equal length. With no rows the
    // answer is 0 instead of a read from an empty list.
    int columnCount() const { return mElements.isEmpty() ? 0 : mElements.first().size(); }
    QList<double> columnStretchFactors() const { return mColumnStretchFactors; }
    QList<double> rowStretchFactors() const { return mRowStretchFactors; }
    int columnSpacing() const { return mColumnSpacing; }
    int rowSpacing() const { return mRowSpacing; }
    int wrap() const { return mWrap; }
    FillOrder fillOrder() const { return mFillOrder; }

    void setColumnStretchFactor(int column, double factor);
    void setColumnStretchFactors(const QList<double> &factors);
    void setRowStretchFactor(int row, double factor);
    void setRowStretchFactors(const QList<double> &factors);
    void setColumnSpacing(int pixels) { mColumnSpacing = pixels; }
    void setRowSpacing(int pixels) { mRowSpacing = pixels; }
    // A negative count is stored as 0.
    void setWrap(int count) { mWrap = qMax(0, count); }
    void setFillOrder(FillOrder order, bool rearrange = true);

    void updateLayout() override;
    // Counts cells whether or not they hold an element: 2 rows of 3 columns give 6, so a loop over
    // elementAt must be ready for null.
    int elementCount() const override { return rowCount() * columnCount(); }
    QCPLayoutElement *elementAt(int index) const override;
    QCPLayoutElement *takeAt(int index) override;
    bool take(QCPLayoutElement *element) override;
    void simplify() override;
    QSize minimumOuterSizeHint() const override;
    QSize maximumOuterSizeHint() const override;

    QCPLayoutElement *element(int row, int column) const;
    bool addElement(int row, int column, QCPLayoutElement *element);
    bool addElement(QCPLayoutElement *element);
    bool hasElement(int row, int column) const;
    void expandTo(int newRowCount, int newColumnCount);
    void insertRow(int newIndex);
    void insertColumn(int newIndex);
    int rowColToIndex(int row, int column) const;
    void indexToRowCol(int index, int &row, int &column) const;

protected:
    void getMinimumRowColSizes(QVector<int> *minColWidths, QVector<int> *minRowHeights) const;
    void getMaximumRowColSizes(QVector<int> *maxColWidths, QVector<int> *maxRowHeights) const;

    // The outer list holds rows and the inner lists hold columns, so a cell is
    // mElements[row][column].
    QList<QList<QCPLayoutElement *>> mElements;
    QList<double> mColumnStretchFactors;
    QList<double> mRowStretchFactors;
    int mColumnSpacing = 5;
    int mRowSpacing = 5;
    int mWrap = 0;
    FillOrder mFillOrder = foColumnsFirst;
};

#endif // QCPLAYOUTGRID_H
