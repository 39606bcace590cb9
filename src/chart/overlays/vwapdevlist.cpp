/*
 * Holds one VWAP line's deviation bands as a flat list model that a dialog can edit. A size is a
 * plain integer whose meaning depends on the band's type, so reading and writing convert between
 * that integer and decimal text for deviation bands. Edits raise the model's own signals, while
 * onChanged comes only from emitChanged, so several edits can be announced once.
 */
#include "chart/overlays/vwapdevlist.h"

#include "hub/tndata.h"
#include "app/tnutils.h"

#include <QLocale>

VwapDevList::VwapDevList(QObject *parent)
    : QAbstractListModel(parent)
{
}

VwapDevList::~VwapDevList() = default;

int VwapDevList::rowCount(const QModelIndex &) const
{
    return int(items.size());
}

QVariant VwapDevList::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= items.size())
        return QVariant();
    const VwapDevItem &it = items.at(row);
    switch (role) {
    case VwapTypes::SizeDevRole:
        if (it.devType != VwapTypes::DtPers)
            return it.devSize;
        // Tenths become a decimal number, so a stored 15 is passed on as 1.5.
        return TnData::doubleToStr(it.devSize / 10.0);
    case VwapTypes::TypeDevRole:
        return it.devType;
    case VwapTypes::ColorDevRole:
        return TnUtils::ColorToStr(it.color);
    case VwapTypes::LineWidthDevRole:
        return it.lineWidth;
    default:
        // Qt's own view hints stay invalid; any other role gives the empty text.
        if (role < Qt::UserRole && role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        return QString();
    }
}

QHash<int, QByteArray> VwapDevList::roleNames() const
{
    return {{VwapTypes::SizeDevRole, "size_role"},
            {VwapTypes::TypeDevRole, "type_role"},
            {VwapTypes::ColorDevRole, "color_role"},
            {VwapTypes::LineWidthDevRole, "line_width_role"}};
}

void VwapDevList::setDefault()
{
    VwapDevItem up;
    up.devSize = 10;
    VwapDevItem down;
    down.devSize = -10;
    items = {up, down};
}

void VwapDevList::resetItems(const QList<VwapDevItem> &bands)
{
    beginResetModel();
    items = bands;
    endResetModel();
}

void VwapDevList::removeRow(int position)
{
    if (position < 0 || position >= items.size())
        return;
    beginRemoveRows(QModelIndex(), position, position);
    items.removeAt(position);
    endRemoveRows();
}

int VwapDevList::addRow()
{
    const int row = int(items.size());
    beginInsertRows(QModelIndex(), row, row);
    // The new band has size 0, in deviations, until set changes it.
    items.append(VwapDevItem());
    endInsertRows();
    return row;
}

void VwapDevList::set(int index, const QVariant &value, int role)
{
    if (index < 0 || index >= items.size())
        return;
    // This non-const access detaches the list, so bands still shared with a VwapItem after
    // resetItems are not altered by the edit.
    VwapDevItem &it = items[index];
    switch (role) {
    case VwapTypes::SizeDevRole:
        // The size's unit follows the band's type at the time of the call.
        if (it.devType != VwapTypes::DtPers) {
            it.devSize = value.toInt();
        } else {
            bool ok = false;
            const double d = QLocale::system().toDouble(value.toString(), &ok);
            // A value of 1.5 is stored as 15. Text that is no number in the system locale keeps
            // the old size; dataChanged still follows, so views read the stored value again.
            if (ok)
                it.devSize = fuzzyRound(d * 10);
        }
        break;
    case VwapTypes::TypeDevRole:
        // The stored number stays and only its unit changes: 10 is 1.0 deviation under DtPers but
        // 10 price steps under DtPips.
        it.devType = value.toInt();
        break;
    case VwapTypes::ColorDevRole:
        it.color = TnUtils::StrToColor(value.toString());
        break;
    case VwapTypes::LineWidthDevRole:
        it.lineWidth = value.toInt();
        break;
    default:
        break;
    }
    const QModelIndex idx = this->index(index, 0);
    emit dataChanged(idx, idx, {role});
}

void VwapDevList::emitChanged()
{
    emit onChanged();
}
