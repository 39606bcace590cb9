/*
 * Serves a flat list of delayed orders to QML through named roles. setOrders replaces the whole
 * list from a JSON array, and setBeginDate changes or removes a single order; both wrap the change
 * in a model reset, so views read everything again. The date text is stored beside the date and
 * has to be renewed with it.
 */
#include "module/zemreport/zemdelayordermodel.h"

#include "module/zemreport/zemreportmodeltypes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

// An absent key reads as an empty text, which fails to convert and gives 0.
double numberOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

// The day is taken in UTC, so the local time zone can't shift it: 86399 seconds is still 1 January
// 1970, 86400 is the 2nd. A missing value gives 1 January 1970, not an invalid date.
QDate utcDateOf(const QJsonObject &o, const char *key)
{
    return QDateTime::fromSecsSinceEpoch(qint64(numberOf(o, key)), QTimeZone::utc()).date();
}

QString shortDate(const QDate &date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

} // namespace

int ZemDelayOrderModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(items.size());
}

QVariant ZemDelayOrderModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ZemDelayOrderItem &item = items.at(index.row());
    switch (role) {
    case ZemReportModelTypes::IdDoRole:
        return item.id;
    case ZemReportModelTypes::OrderDateRole:
        return item.orderDate;
    case ZemReportModelTypes::BeginDateRole:
        return item.beginDate;
    case ZemReportModelTypes::BeginDateStrRole:
        return item.beginDateStr;
    case ZemReportModelTypes::NameDoRole:
        return item.name;
    default:
        return {};
    }
}

QHash<int, QByteArray> ZemDelayOrderModel::roleNames() const
{
    // QML delegates address the values by these names, so a renamed one has to change there too.
    return {{ZemReportModelTypes::IdDoRole, "id_role"},
            {ZemReportModelTypes::OrderDateRole, "order_date_role"},
            {ZemReportModelTypes::BeginDateRole, "begin_date_role"},
            {ZemReportModelTypes::BeginDateStrRole, "begin_date_str_role"},
            {ZemReportModelTypes::NameDoRole, "name_role"}};
}

void ZemDelayOrderModel::setOrders(const QJsonArray &orders)
{
    QList<ZemDelayOrderItem> list;
    for (const QJsonValue &v : orders) {
        const QJsonObject o = v.toObject();
        ZemDelayOrderItem item;
        // Ids are 64-bit: read from the text, not through a double.
        const QJsonValue id = o.value(QLatin1String("id"));
        // A double is exact for whole numbers only up to 2^53: 9007199254740993 would turn into
        // 9007199254740992. Text that is no integer gives 0.
        item.id = id.isString() ? id.toString().trimmed().toLongLong() : qint64(id.toDouble());
        item.name = o.value(QLatin1String("name")).toString();
        item.beginDate = utcDateOf(o, "begin_date");
        item.orderDate = utcDateOf(o, "cdate");
        item.beginDateStr = shortDate(item.beginDate);
        list.append(item);
    }
    // The new list is complete before the reset starts, so views never meet a half-filled one.
    beginResetModel();
    items = list;
    endResetModel();
}

bool ZemDelayOrderModel::setBeginDate(qint64 id, const QDate &date)
{
    const auto it = std::find_if(items.begin(), items.end(),
                                 [id](const ZemDelayOrderItem &i) { return i.id == id; });
    // Leaving before the reset spares the views a needless reload when the id is unknown.
    if (it == items.end())
        return false;
    beginResetModel();
    if (date.isValid()) {
        it->beginDate = date;
        it->beginDateStr = shortDate(date);
    } else {
        items.erase(it);
    }
    endResetModel();
    return true;
}
