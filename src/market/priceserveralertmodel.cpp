/*
 * Shows a list of price alerts as a table whose cells are texts prepared beforehand. updateText
 * turns an item's fields into those texts and data only hands them out, so a changed item appears
 * after updateText followed by updateRow or refresh. The row list is public: rows added or removed
 * without addRow or removeRows are not announced to views.
 */
#include "market/priceserveralertmodel.h"

#include "hub/tndata.h"

#include <QLocale>

void PriceAlertItem::updateText()
{
    sideText = side == 1 ? PriceServerAlertModel::tr("Above") : PriceServerAlertModel::tr("Below");
    // The date part follows the system's short format, while the time part is fixed to 24 hours
    // with seconds.
    timeText = time.toString(QLocale::system().dateFormat(QLocale::ShortFormat)
                             + QStringLiteral(" hh:mm:ss"));
    tfText = TnData::timeFrameToStr(tf);
    switch (vtf) {
    case -1:
        vtfText = PriceServerAlertModel::tr("Less");
        break;
    case 0:
        vtfText = PriceServerAlertModel::tr("Self");
        break;
    case 1:
        vtfText = PriceServerAlertModel::tr("All");
        break;
    default:
        break;
    }
}

PriceServerAlertModel::PriceServerAlertModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int PriceServerAlertModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int PriceServerAlertModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant PriceServerAlertModel::data(const QModelIndex &index, int role) const
{
    const int r = index.row();
    const int c = index.column();
    // An invalid index has row and column -1 and therefore ends here as well.
    if (r < 0 || r >= rows.size() || c < 0 || c >= kColumns)
        return QString();
    const PriceAlertItem &item = rows.at(r);
    if (role == SideRole)
        return item.side;
    // Qt's own view-hint roles: no value.
    if (role != Qt::DisplayRole && role < Qt::UserRole)
        return QVariant();
    // Roles from Qt::UserRole up, other than SideRole, get the column text just as the display
    // role does.
    switch (c) {
    case 0:
        return item.symbolText;
    case 1:
        return item.sideText;
    case 2:
        return item.priceText;
    case 3:
        return item.timeText;
    case 4:
        return item.tfText;
    default:
        return item.vtfText;
    }
}

QHash<int, QByteArray> PriceServerAlertModel::roleNames() const
{
    return {{Qt::DisplayRole, QByteArrayLiteral("display")},
            {SideRole, QByteArrayLiteral("side_role")}};
}

bool PriceServerAlertModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || row >= rows.size() || count <= 0)
        return true;
    // Cut off at the end of the list: with 5 rows, row 3 and count 10 give last = 4, so rows 3 and
    // 4 go.
    const int last = qMin(row + count, int(rows.size())) - 1;
    beginRemoveRows(QModelIndex(), row, last);
    rows.erase(rows.begin() + row, rows.begin() + last + 1);
    endRemoveRows();
    return true;
}

void PriceServerAlertModel::addRow(const PriceAlertItem &item)
{
    const int at = int(rows.size());
    beginInsertRows(QModelIndex(), at, at);
    rows.append(item);
    endInsertRows();
}

void PriceServerAlertModel::updateRow(int row)
{
    // The -1 that indexOf returns for no match ends here without a signal.
    if (row < 0 || row >= rows.size())
        return;
    // One signal spans the whole row; without a role list, views take all roles as changed.
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

void PriceServerAlertModel::refresh()
{
    beginResetModel();
    endResetModel();
}

int PriceServerAlertModel::indexOf(int sid, qint64 aid) const
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).sid == sid && rows.at(i).aid == aid)
            return i;
    }
    return -1;
}
