/*
 * Holds the rating rows and serves them to the view as ready-made texts. A reply enters through
 * fillText, which tries the simdjson reader and falls back to fill; both blank the admin-only
 * fields before a row is stored. Sorting compares the numeric values, not the texts, and reorders
 * the stored list itself. Every change of the rows is wrapped in a model reset, so indexes held
 * from before are no longer valid afterwards.
 */
#include "module/tradersrating/tradersratingmodel.h"

#include "app/tnutils.h"
#include "module/tradersrating/tradersratingmodeltypes.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

using Cols = TradersRatingModelTypes;

// Equal as qFuzzyCompare calls them, so that 0 against 0 is equal too.
bool fuzzyLess(double a, double b)
{
    // The tolerance is relative: 5.3 and 5.300000000000001 differ by about 1e-15, which times 1e12
    // is far below 5.3, so neither is less. Against 0 the tolerance is 0, so 0 is less than 0.1.
    if (std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b)) || a == b)
        return false;
    return a < b;
}

// Descending order swaps the operands and does not negate the result: std::sort needs a strict
// comparison, and "not less" would be true for equal keys. Rows with equal keys may come out in
// any order.
template <typename Key>
void sortBy(QList<TradersRatingItem> &rows, bool ascending, Key key)
{
    if (ascending)
        std::sort(rows.begin(), rows.end(), [&key](const TradersRatingItem &a,
                                                   const TradersRatingItem &b) {
            return key(a) < key(b);
        });
    else
        std::sort(rows.begin(), rows.end(), [&key](const TradersRatingItem &a,
                                                   const TradersRatingItem &b) {
            return key(b) < key(a);
        });
}

} // namespace

int TradersRatingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int TradersRatingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant TradersRatingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Roles of a fixed type (size, font, colours, alignment, check state) have no text.
    switch (role) {
    // Returning a text for these would give the view a value of the wrong type. Other roles fall
    // through and get the cell text.
    case Qt::DecorationRole:
    case Qt::SizeHintRole:
    case Qt::FontRole:
    case Qt::TextAlignmentRole:
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::CheckStateRole:
        return {};
    default:
        break;
    }
    // A valid index has no negative row or column, so only the upper bounds need a check before
    // rows.at.
    if (index.parent().isValid() || index.row() >= rows.size() || index.column() >= kColumns)
        return QString();
    const TradersRatingItem &r = rows.at(index.row());
    switch (index.column()) {
    // Counted from the position, not stored, so numbering starts at 1 again after each sort.
    case Cols::RowNumRole: return QString::number(index.row() + 1);
    case Cols::NickRole: return r.nickname;
    case Cols::AccountRole: return r.accountText;
    case Cols::TradesRole: return r.tradesText;
    case Cols::WinTradesRole: return r.winTradesText;
    case Cols::LossTradesRole: return r.lossTradesText;
    case Cols::ClosedPLRole: return r.closedPLText;
    case Cols::OpenPLRole: return r.openPLText;
    case Cols::TotalPLRole: return r.totalPLText;
    case Cols::PLpersRole: return r.plPercentText;
    case Cols::DaysRole: return r.daysText;
    default: return QString();
    }
}

QHash<int, QByteArray> TradersRatingModel::roleNames() const
{
    // The one role name offered to QML; delegates tell cells apart by column, not by role.
    return {{Qt::DisplayRole, "display"}};
}

void TradersRatingModel::clear()
{
    beginResetModel();
    rows.clear();
    endResetModel();
}

void TradersRatingModel::fill(const QJsonArray &traders, bool history, bool admin)
{
    beginResetModel();
    rows.clear();
    rows.reserve(traders.size());
    // Lives for this one fill, so equal numbers in different rows can share a text already made.
    QHash<qint64, QString> texts;
    for (const QJsonValue &v : traders) {
        // An element that is not an object becomes an empty object here and still yields a row, as
        // in the simdjson reader.
        TradersRatingItem item = TradersRatingItem::fromJson(v.toObject(), history, &texts);
        // Blanked before the row is stored, so nothing that reads the rows later can show these
        // fields to a user who is not an admin.
        if (!admin) {
            item.email.clear();
            item.language.clear();
            item.realNick.clear();
        }
        rows.append(std::move(item));
    }
    endResetModel();
}

// False means that neither reader got an array from the text; the rows then stay as they were and
// no reset is signalled.
bool TradersRatingModel::fillText(const QByteArray &json, bool history, bool admin)
{
    // Read into a local list first, so the reset begins only once the outcome is known and stays
    // short.
    QList<TradersRatingItem> read;
    if (!TradersRatingItem::readReply(json, history, read)) {
        QJsonArray traders;
        if (!TnUtils::JsonToArray(json, &traders))
            return false;
        fill(traders, history, admin);
        return true;
    }
    if (!admin) {
        // The same blanking as in fill, needed again because this path bypasses it; a new
        // admin-only field must be added in both places.
        for (TradersRatingItem &item : read) {
            item.email.clear();
            item.language.clear();
            item.realNick.clear();
        }
    }
    beginResetModel();
    rows = std::move(read);
    endResetModel();
    return true;
}

void TradersRatingModel::setItems(const QList<TradersRatingItem> &items)
{
    beginResetModel();
    rows = items;
    endResetModel();
}

void TradersRatingModel::sortRows(int col, int order)
{
    beginResetModel();
    // Only 1 sorts ascending; any other order value sorts descending.
    const bool asc = order == 1;
    switch (col) {
    case Cols::NickRole:
        std::sort(rows.begin(), rows.end(), [asc](const TradersRatingItem &a,
                                                  const TradersRatingItem &b) {
            // Compares by character code, so "Zed" comes before "adam" in ascending order.
            const int c = a.nickname.compare(b.nickname, Qt::CaseSensitive);
            return asc ? c < 0 : c > 0;
        });
        break;
    case Cols::AccountRole:
        std::sort(rows.begin(), rows.end(), [asc](const TradersRatingItem &a,
                                                  const TradersRatingItem &b) {
            const int c = a.accountText.compare(b.accountText, Qt::CaseSensitive);
            return asc ? c < 0 : c > 0;
        });
        break;
    case Cols::TradesRole: sortBy(rows, asc, [](const TradersRatingItem &r) { return r.trades; }); break;
    case Cols::WinTradesRole: sortBy(rows, asc, [](const TradersRatingItem &r) { return r.winTrades; }); break;
    case Cols::LossTradesRole: sortBy(rows, asc, [](const TradersRatingItem &r) { return r.lossTrades; }); break;
    case Cols::ClosedPLRole: sortBy(rows, asc, [](const TradersRatingItem &r) { return r.closedPL; }); break;
    case Cols::OpenPLRole: sortBy(rows, asc, [](const TradersRatingItem &r) { return r.openPL; }); break;
    case Cols::TotalPLRole: sortBy(rows, asc, [](const TradersRatingItem &r) { return r.totalPL; }); break;
    case Cols::DaysRole: sortBy(rows, asc, [](const TradersRatingItem &r) { return r.days; }); break;
    case Cols::PLpersRole:
        // Uses the tolerant comparison, so percentages that differ only by floating-point noise
        // count as equal.
        std::sort(rows.begin(), rows.end(), [asc](const TradersRatingItem &a,
                                                  const TradersRatingItem &b) {
            return asc ? fuzzyLess(a.plPercent, b.plPercent) : fuzzyLess(b.plPercent, a.plPercent);
        });
        break;
    // The row number column, like an unknown one, leaves the order unchanged, though the reset is
    // still signalled.
    default:
        break;
    }
    endResetModel();
}
