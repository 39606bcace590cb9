/*
 * A flat list model that owns named brackets and stores them as JSON. Names are the key: add,
 * remove and get all look the row up through indexOf. Changes to the rows are wrapped in the
 * model's begin and end calls so that attached views stay in step.
 */
#include "trading/brackettemplate.h"

#include "trading/orderparamsave.h"
#include "trading/tradetexts.h"
#include "app/tnutils.h"

#include <QJsonArray>

BracketTemplate::BracketTemplate(QObject *parent)
    : QAbstractListModel(parent)
{
}

BracketTemplate::~BracketTemplate()
{
    // The templates are created without a QObject parent, so the model has to delete them itself.
    qDeleteAll(templates);
}

int BracketTemplate::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this list, and rows have no children.
    return parent.isValid() ? 0 : int(templates.size());
}

QVariant BracketTemplate::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= templates.size())
        return QVariant();
    // Every role gives the name, except Qt's view hints, which stay invalid.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role < Qt::UserRole)
        return QVariant();
    return templates.at(index.row())->name;
}

QHash<int, QByteArray> BracketTemplate::roleNames() const
{
    return {{Qt::UserRole + 1, "rname"}, {Qt::UserRole + 2, "rid"}};
}

int BracketTemplate::indexOf(const QString &pName) const
{
    for (int i = 0; i < templates.size(); ++i) {
        if (templates.at(i)->name == pName)
            return i;
    }
    return -1;
}

void BracketTemplate::add(const QString &pName, const OrderParam &param)
{
    int i = indexOf(pName);
    if (i < 0) {
        i = int(templates.size());
        // Views must be told before the list grows. An overwrite skips this step because rows show
        // only the name, which stays the same.
        beginInsertRows(QModelIndex(), i, i);
        auto *t = new OrderParamSave();
        t->name = pName;
        templates.append(t);
        endInsertRows();
    }
    templates.at(i)->param = param;
    // Set even when equal values are stored again. Within this class only fromJson clears it.
    changed = true;
}

void BracketTemplate::remove(const QString &pName)
{
    const int i = indexOf(pName);
    if (i < 0)
        return;
    beginRemoveRows(QModelIndex(), i, i);
    delete templates.takeAt(i);
    endRemoveRows();
    changed = true;
}

OrderParam BracketTemplate::get(const QString &pName) const
{
    const int i = indexOf(pName);
    return i < 0 ? OrderParam() : templates.at(i)->param;
}

QByteArray BracketTemplate::toJson() const
{
    QJsonArray arr;
    // Each element is a JSON string that holds the template's own JSON text, not a nested object.
    // fromJson depends on this: a nested object would read as an empty string and be skipped.
    for (const OrderParamSave *t : templates)
        arr.append(QString::fromUtf8(t->toJson()));
    return TnUtils::ArrayToJson(arr);
}

bool BracketTemplate::fromJson(const QByteArray &json)
{
    // An unreadable text keeps the user's templates.
    QJsonArray arr;
    if (!TnUtils::JsonToArray(json, &arr)) {
        qCWarning(lcTradingModels) << "Bracket templates do not parse; the current list is kept";
        return false;
    }
    // The new list is built completely before the old one is touched, so damaged elements are
    // dropped before the reset starts.
    QList<OrderParamSave *> read;
    for (int i = 0; i < arr.size(); ++i) {
        auto *t = new OrderParamSave();
        if (!t->fromJson(arr.at(i).toString().toUtf8()) || t->name.isEmpty()) {
            qCWarning(lcTradingModels) << "Bracket template" << i << "is damaged, skipped";
            delete t;
            continue;
        }
        read.append(t);
    }
    // A reset keeps attached views consistent while the list is replaced.
    beginResetModel();
    qDeleteAll(templates);
    templates = read;
    changed = false;
    endResetModel();
    return true;
}
