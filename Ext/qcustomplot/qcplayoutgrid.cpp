#include "qcustomplot/qcplayoutgrid.h"

#include <QDebug>

QCPLayoutGrid::~QCPLayoutGrid()
{
    clear();
}

QCPLayoutElement *QCPLayoutGrid::element(int row, int column) const
{
    static const char sig[] = "QCPLayoutElement *QCPLayoutGrid::element(int, int) const";
    if (row < 0 || row >= mElements.size()) {
        qDebug() << sig << "Invalid row. Row:" << row << "Column:" << column;
        return nullptr;
    }
    if (column < 0 || column >= mElements.at(row).size()) {
        qDebug() << sig << "Invalid column. Row:" << row << "Column:" << column;
        return nullptr;
    }
    if (QCPLayoutElement *el = mElements.at(row).at(column))
        return el;
    qDebug() << sig << "Requested cell is empty. Row:" << row << "Column:" << column;
    return nullptr;
}

bool QCPLayoutGrid::hasElement(int row, int column) const
{
    return row >= 0 && row < rowCount() && column >= 0 && column < columnCount()
        && mElements.at(row).at(column);
}

bool QCPLayoutGrid::addElement(int row, int column, QCPLayoutElement *element)
{
    if (row < 0 || column < 0)
        return false; // no cells at negative indices
    if (hasElement(row, column)) {
        qDebug() << "bool QCPLayoutGrid::addElement(int, int, QCPLayoutElement *)"
                 << "There is already an element in the specified row/column:" << row << column;
        return false;
    }
    if (element && element->layout())
        element->layout()->take(element);
    expandTo(row + 1, column + 1);
    mElements[row][column] = element;
    if (element)
        adoptElement(element);
    return true;
}

bool QCPLayoutGrid::addElement(QCPLayoutElement *element)
{
    int rowIndex = 0;
    int colIndex = 0;
    if (mFillOrder == foColumnsFirst) {
        while (hasElement(rowIndex, colIndex)) {
            ++colIndex;
            if (mWrap > 0 && colIndex >= mWrap) {
                colIndex = 0;
                ++rowIndex;
            }
        }
    } else {
        while (hasElement(rowIndex, colIndex)) {
            ++rowIndex;
            if (mWrap > 0 && rowIndex >= mWrap) {
                rowIndex = 0;
                ++colIndex;
            }
        }
    }
    return addElement(rowIndex, colIndex, element);
}

void QCPLayoutGrid::expandTo(int newRowCount, int newColumnCount)
{
    while (rowCount() < newRowCount) {
        mElements.append(QList<QCPLayoutElement *>());
        mRowStretchFactors.append(1);
    }
    const int newColCount = qMax(columnCount(), newColumnCount);
    for (QList<QCPLayoutElement *> &row : mElements) {
        while (row.size() < newColCount)
            row.append(nullptr);
    }
    while (mColumnStretchFactors.size() < newColCount)
        mColumnStretchFactors.append(1);
}

void QCPLayoutGrid::insertRow(int newIndex)
{
    if (mElements.isEmpty() || mElements.first().isEmpty()) {
        expandTo(1, 1);
        return;
    }
    newIndex = qBound(0, newIndex, rowCount());
    mRowStretchFactors.insert(newIndex, 1);
    mElements.insert(newIndex, QList<QCPLayoutElement *>(columnCount(), nullptr));
}

void QCPLayoutGrid::insertColumn(int newIndex)
{
    if (mElements.isEmpty() || mElements.first().isEmpty()) {
        expandTo(1, 1);
        return;
    }
    newIndex = qBound(0, newIndex, columnCount());
    mColumnStretchFactors.insert(newIndex, 1);
    for (QList<QCPLayoutElement *> &row : mElements)
        row.insert(newIndex, nullptr);
}

void QCPLayoutGrid::setColumnStretchFactor(int column, double factor)
{
    static const char sig[] = "void QCPLayoutGrid::setColumnStretchFactor(int, double)";
    if (column < 0 || column >= columnCount()) {
        qDebug() << sig << "Invalid column:" << column;
        return;
    }
    if (!(factor > 0)) {
        qDebug() << sig << "Invalid stretch factor, must be positive:" << factor;
        return;
    }
    mColumnStretchFactors[column] = factor;
}

void QCPLayoutGrid::setColumnStretchFactors(const QList<double> &factors)
{
    static const char sig[] = "void QCPLayoutGrid::setColumnStretchFactors(const QList<double> &)";
    if (factors.size() != mColumnStretchFactors.size()) {
        qDebug() << sig << "Column count not equal to passed stretch factor count:" << factors;
        return;
    }
    mColumnStretchFactors = factors;
    for (double &f : mColumnStretchFactors) {
        if (f <= 0) {
            qDebug() << sig << "Invalid stretch factor, must be positive:" << f;
            f = 1;
        }
    }
}

void QCPLayoutGrid::setRowStretchFactor(int row, double factor)
{
    static const char sig[] = "void QCPLayoutGrid::setRowStretchFactor(int, double)";
    if (row < 0 || row >= rowCount()) {
        qDebug() << sig << "Invalid row:" << row;
        return;
    }
    if (!(factor > 0)) {
        qDebug() << sig << "Invalid stretch factor, must be positive:" << factor;
        return;
    }
    mRowStretchFactors[row] = factor;
}

void QCPLayoutGrid::setRowStretchFactors(const QList<double> &factors)
{
    static const char sig[] = "void QCPLayoutGrid::setRowStretchFactors(const QList<double> &)";
    if (factors.size() != mRowStretchFactors.size()) {
        qDebug() << sig << "Row count not equal to passed stretch factor count:" << factors;
        return;
    }
    mRowStretchFactors = factors;
    for (double &f : mRowStretchFactors) {
        if (f <= 0) {
            qDebug() << sig << "Invalid stretch factor, must be positive:" << f;
            f = 1;
        }
    }
}

void QCPLayoutGrid::setFillOrder(FillOrder order, bool rearrange)
{
    const int count = elementCount();
    QList<QCPLayoutElement *> taken;
    if (rearrange) {
        for (int i = 0; i < count; ++i) {
            if (elementAt(i))
                taken.append(takeAt(i));
        }
        simplify();
    }
    mFillOrder = order;
    for (QCPLayoutElement *el : qAsConst(taken))
        addElement(el);
}

int QCPLayoutGrid::rowColToIndex(int row, int column) const
{
    static const char sig[] = "int QCPLayoutGrid::rowColToIndex(int, int) const";
    if (row < 0 || row >= rowCount()) {
        qDebug() << sig << "row index out of bounds:" << row;
        return 0;
    }
    if (column < 0 || column >= columnCount()) {
        qDebug() << sig << "column index out of bounds:" << column;
        return 0;
    }
    return mFillOrder == foColumnsFirst ? row * columnCount() + column
                                        : column * rowCount() + row;
}

void QCPLayoutGrid::indexToRowCol(int index, int &row, int &column) const
{
    row = -1;
    column = -1;
    const int nCols = columnCount();
    const int nRows = rowCount();
    if (nCols == 0 || nRows == 0)
        return;
    if (index < 0 || index >= elementCount()) {
        qDebug() << "void QCPLayoutGrid::indexToRowCol(int, int &, int &) const"
                 << "index out of bounds:" << index;
        return;
    }
    if (mFillOrder == foColumnsFirst) {
        row = index / nCols;
        column = index % nCols;
    } else {
        column = index / nRows;
        row = index % nRows;
    }
}

QCPLayoutElement *QCPLayoutGrid::elementAt(int index) const
{
    if (index < 0 || index >= elementCount())
        return nullptr;
    int row, col;
    indexToRowCol(index, row, col);
    return mElements.at(row).at(col);
}

QCPLayoutElement *QCPLayoutGrid::takeAt(int index)
{
    if (QCPLayoutElement *el = elementAt(index)) {
        releaseElement(el);
        int row, col;
        indexToRowCol(index, row, col);
        mElements[row][col] = nullptr;
        return el;
    }
    qDebug() << "virtual QCPLayoutElement *QCPLayoutGrid::takeAt(int)"
             << "Attempt to take invalid index:" << index;
    return nullptr;
}

bool QCPLayoutGrid::take(QCPLayoutElement *element)
{
    static const char sig[] = "virtual bool QCPLayoutGrid::take(QCPLayoutElement *)";
    if (!element) {
        qDebug() << sig << "Can't take nullptr element";
        return false;
    }
    const int count = elementCount();
    for (int i = 0; i < count; ++i) {
        if (elementAt(i) == element) {
            takeAt(i);
            return true;
        }
    }
    qDebug() << sig << "Element not in this layout, couldn't take";
    return false;
}

void QCPLayoutGrid::simplify()
{
    for (int row = rowCount() - 1; row >= 0; --row) {
        bool hasElements = false;
        for (QCPLayoutElement *el : qAsConst(mElements.at(row))) {
            if (el) {
                hasElements = true;
                break;
            }
        }
        if (!hasElements) {
            mRowStretchFactors.removeAt(row);
            mElements.removeAt(row);
            if (mElements.isEmpty())
                mColumnStretchFactors.clear();
        }
    }
    for (int col = columnCount() - 1; col >= 0; --col) {
        bool hasElements = false;
        for (const QList<QCPLayoutElement *> &row : qAsConst(mElements)) {
            if (row.at(col)) {
                hasElements = true;
                break;
            }
        }
        if (!hasElements) {
            mColumnStretchFactors.removeAt(col);
            for (QList<QCPLayoutElement *> &row : mElements)
                row.removeAt(col);
        }
    }
}

void QCPLayoutGrid::getMinimumRowColSizes(QVector<int> *minColWidths,
                                          QVector<int> *minRowHeights) const
{
    *minColWidths = QVector<int>(columnCount(), 0);
    *minRowHeights = QVector<int>(rowCount(), 0);
    for (int row = 0; row < rowCount(); ++row) {
        for (int col = 0; col < columnCount(); ++col) {
            if (QCPLayoutElement *el = mElements.at(row).at(col)) {
                const QSize s = effectiveMinimumOuterSize(el);
                if (minColWidths->at(col) < s.width())
                    (*minColWidths)[col] = s.width();
                if (minRowHeights->at(row) < s.height())
                    (*minRowHeights)[row] = s.height();
            }
        }
    }
}

void QCPLayoutGrid::getMaximumRowColSizes(QVector<int> *maxColWidths,
                                          QVector<int> *maxRowHeights) const
{
    *maxColWidths = QVector<int>(columnCount(), sizeUnset);
    *maxRowHeights = QVector<int>(rowCount(), sizeUnset);
    for (int row = 0; row < rowCount(); ++row) {
        for (int col = 0; col < columnCount(); ++col) {
            if (QCPLayoutElement *el = mElements.at(row).at(col)) {
                const QSize s = effectiveMaximumOuterSize(el);
                if (maxColWidths->at(col) > s.width())
                    (*maxColWidths)[col] = s.width();
                if (maxRowHeights->at(row) > s.height())
                    (*maxRowHeights)[row] = s.height();
            }
        }
    }
}

void QCPLayoutGrid::updateLayout()
{
    QVector<int> minColWidths, minRowHeights, maxColWidths, maxRowHeights;
    getMinimumRowColSizes(&minColWidths, &minRowHeights);
    getMaximumRowColSizes(&maxColWidths, &maxRowHeights);

    const int totalRowSpacing = (rowCount() - 1) * mRowSpacing;
    const int totalColSpacing = (columnCount() - 1) * mColumnSpacing;
    const QVector<int> colWidths = getSectionSizes(maxColWidths, minColWidths,
                                                   mColumnStretchFactors.toVector(),
                                                   mRect.width() - totalColSpacing);
    const QVector<int> rowHeights = getSectionSizes(maxRowHeights, minRowHeights,
                                                    mRowStretchFactors.toVector(),
                                                    mRect.height() - totalRowSpacing);
    int yOffset = mRect.top();
    for (int row = 0; row < rowCount(); ++row) {
        if (row > 0)
            yOffset += rowHeights.at(row - 1) + mRowSpacing;
        int xOffset = mRect.left();
        for (int col = 0; col < columnCount(); ++col) {
            if (col > 0)
                xOffset += colWidths.at(col - 1) + mColumnSpacing;
            if (QCPLayoutElement *el = mElements.at(row).at(col))
                el->setOuterRect(QRect(xOffset, yOffset, colWidths.at(col), rowHeights.at(row)));
        }
    }
}

QSize QCPLayoutGrid::minimumOuterSizeHint() const
{
    QVector<int> minColWidths, minRowHeights;
    getMinimumRowColSizes(&minColWidths, &minRowHeights);
    QSize result(0, 0);
    for (int w : qAsConst(minColWidths))
        result.rwidth() += w;
    for (int h : qAsConst(minRowHeights))
        result.rheight() += h;
    result.rwidth() += qMax(0, columnCount() - 1) * mColumnSpacing;
    result.rheight() += qMax(0, rowCount() - 1) * mRowSpacing;
    result.rwidth() += mMargins.left() + mMargins.right();
    result.rheight() += mMargins.top() + mMargins.bottom();
    return result;
}

QSize QCPLayoutGrid::maximumOuterSizeHint() const
{
    QVector<int> maxColWidths, maxRowHeights;
    getMaximumRowColSizes(&maxColWidths, &maxRowHeights);
    QSize result(0, 0);
    for (int w : qAsConst(maxColWidths))
        result.setWidth(qMin(result.width() + w, sizeUnset));
    for (int h : qAsConst(maxRowHeights))
        result.setHeight(qMin(result.height() + h, sizeUnset));
    result.rwidth() += qMax(0, columnCount() - 1) * mColumnSpacing;
    result.rheight() += qMax(0, rowCount() - 1) * mRowSpacing;
    result.rwidth() += mMargins.left() + mMargins.right();
    result.rheight() += mMargins.top() + mMargins.bottom();
    result.setWidth(qMin(result.width(), sizeUnset));
    result.setHeight(qMin(result.height(), sizeUnset));
    return result;
}
