/*
 * Serves the combo-chart rows to QML, accepts edits of state, date and colour, and saves and
 * restores those three as JSON. The rows list is public, so code that edits an element directly
 * has to call updateRow to make views repaint. The display text of a date is kept apart from the
 * date itself and is not saved.
 */
#include "models/combobarlistmodel.h"

#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCombo, "tarnex.combo")

namespace {
// Shared by toJson and fromJson; a different format here would make dates in already saved
// settings unreadable.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
}

// Leaves the loaded levels, value and days in place; only the two request ids and the flag are
// reset.
void ComboBarItem::clearLoadState()
{
    barsRequestId = 0;
    profileRequestId = 0;
    done = false;
}

qint64 priceLevelValue(const ComboBarItem &row, double price)
{
    return priceLevelValue(row.levels, price);
}

ComboBarListModel::ComboBarListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // The count property has no signal of its own in the base class. These three cover inserts,
    // removals and resets, so a change of rows made outside the begin/end calls goes unnoticed by
    // QML.
    connect(this, &QAbstractItemModel::rowsInserted, this, &ComboBarListModel::rowCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ComboBarListModel::rowCountChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &ComboBarListModel::rowCountChanged);
}

int ComboBarListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant ComboBarListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return {};
    const ComboBarItem &r = rows.at(index.row());
    switch (role) {
    case StateRole:
        return r.state;
    case DateRole:
        return r.date;
    case DateStrRole:
        // The placeholder is made up on reading; dateText itself stays empty.
        return r.dateText.isEmpty() ? tr("not set") : r.dateText;
    case ColorRole:
        return TnUtils::ColorToStr(r.color);
    default:
        return {};
    }
}

bool ComboBarListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || !value.isValid())
        return false;
    ComboBarItem &r = rows[index.row()];
    switch (role) {
    case StateRole:
        r.state = value.toBool() ? 1 : 0;
        break;
    case DateRole:
        r.date = value.toDate();
        // A cleared date reads "not set" at once; a new one gets its text when the rows are
        // rebuilt.
        if (!r.date.isValid() && !r.dateText.isEmpty()) {
            // The text is derived from the date, so both roles are announced together; otherwise a
            // view would go on showing the old date.
            r.dateText.clear();
            emit dataChanged(index, index, {role, DateStrRole});
            return true;
        }
        break;
    case ColorRole:
        r.color = TnUtils::StrToColor(value.toString());
        break;
    default:
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> ComboBarListModel::roleNames() const
{
    return {{StateRole, "state_role"},
            {DateRole, "date_role"},
            {DateStrRole, "date_str_role"},
            {ColorRole, "color_role"}};
}

void ComboBarListModel::updateRow(int row)
{
    if (row < 0 || row >= rows.size())
        return;
    const QModelIndex i = index(row);
    // An empty role list tells views that every role of the row may have changed.
    emit dataChanged(i, i, {});
}

QByteArray ComboBarListModel::toJson() const
{
    QJsonArray arr;
    for (const ComboBarItem &r : rows) {
        QJsonObject o;
        o.insert(QStringLiteral("state"), r.state);
        o.insert(QStringLiteral("color"), TnUtils::ColorToStr(r.color));
        if (r.date.isValid())
            o.insert(QStringLiteral("date"), r.date.toString(kDateFormat));
        arr.append(o);
    }
    return TnUtils::ArrayToJson(arr);
}

bool ComboBarListModel::fromJson(const QByteArray &json)
{
    // Parsing comes before beginResetModel, so a failure returns without any signal to the views.
    QJsonArray arr;
    // A damaged text keeps the rows.
    if (!TnUtils::JsonToArray(json, &arr))
        return false;
    beginResetModel();
    rows.clear();
    if (arr.size() > kMaxRows)
        qCWarning(lcCombo) << "combo list of" << arr.size() << "rows: the first" << kMaxRows
                           << "are kept";
    for (const QJsonValue &v : std::as_const(arr)) {
        // Surplus rows are dropped but the load still succeeds: of 14 saved rows the first 11 stay
        // and the result is true.
        if (rows.size() >= kMaxRows)
            break;
        const QJsonObject o = v.toObject();
        ComboBarItem r;
        // A missing state reads as 0, not as the 1 a newly made row starts with.
        r.state = o.value(QLatin1String("state")).toInt(0);
        r.color = TnUtils::StrToColor(o.value(QLatin1String("color")).toString());
        // A text in another format gives an invalid date, the same as a row saved without one.
        if (o.contains(QLatin1String("date")))
            r.date = QDate::fromString(o.value(QLatin1String("date")).toString(), kDateFormat);
        rows.append(r);
    }
    endResetModel();
    return true;
}
