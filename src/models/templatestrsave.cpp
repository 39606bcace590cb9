/*
 * Keeps a list of named texts, shows the names to views and stores the whole list as a JSON array.
 * Lookups go through indexOf, and changed records edits made since the last successful load.
 */
#include "models/templatestrsave.h"

#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTemplates, "tarnex.templates")

TemplateStrSave::TemplateStrSave(QObject *parent) : QAbstractListModel(parent) {}

int TemplateStrSave::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(items.size());
}

QVariant TemplateStrSave::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= items.size())
        return {};
    // Both roles and the display text are the name.
    if (role != Qt::DisplayRole && role != Qt::UserRole + 1 && role != Qt::UserRole + 2)
        return {};
    // The text never reaches a view through the model; getValue and loadObject give access to it.
    return items.at(index.row()).name;
}

QHash<int, QByteArray> TemplateStrSave::roleNames() const
{
    return {{Qt::UserRole + 1, "rname"}, {Qt::UserRole + 2, "rid"}};
}

int TemplateStrSave::indexOf(const QString &name) const
{
    // A linear, case-sensitive search that stops at the first match, so a later duplicate stays
    // hidden until the first is removed.
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).name == name)
            return i;
    }
    return -1;
}

void TemplateStrSave::setValue(const QString &name, const QString &text)
{
    // Set even when the new text equals the old one.
    changed = true;
    const int i = indexOf(name);
    if (i >= 0) {
        // Views show only names, so nothing visible changes here.
        items[i].text = text;
        return;
    }
    const int row = int(items.size());
    beginInsertRows(QModelIndex(), row, row);
    items.append({name, text});
    endInsertRows();
}

void TemplateStrSave::saveObject(const QString &name, const TnBaseJSON &object)
{
    setValue(name, QString::fromUtf8(object.toJson()));
}

QString TemplateStrSave::getValue(const QString &name) const
{
    const int i = indexOf(name);
    // An unknown name and a stored empty text look the same to the caller; indexOf tells them
    // apart.
    return i >= 0 ? items.at(i).text : QString();
}

void TemplateStrSave::loadObject(const QString &name, TnBaseJSON &object) const
{
    const int i = indexOf(name);
    if (i >= 0)
        object.fromJson(items.at(i).text.toUtf8());
}

void TemplateStrSave::remove(const QString &pName)
{
    const int i = indexOf(pName);
    // An unknown name leaves changed as it was.
    if (i < 0)
        return;
    beginRemoveRows(QModelIndex(), i, i);
    items.removeAt(i);
    endRemoveRows();
    changed = true;
}

// Leaves changed alone, so the caller has to clear it after saving.
QByteArray TemplateStrSave::toJson() const
{
    QJsonArray arr;
    for (const TemplateItem &item : items)
        arr.append(QJsonObject{{QStringLiteral("name"), item.name},
                               {QStringLiteral("val"), item.text}});
    return TnUtils::ArrayToJson(arr);
}

bool TemplateStrSave::fromJson(const QByteArray &json)
{
    QJsonArray arr;
    // Parsed first: a damaged saved text must not cost the templates held.
    if (!TnUtils::JsonToArray(json, &arr)) {
        qCWarning(lcTemplates) << "Saved templates do not parse; the templates held are kept";
        return false;
    }
    beginResetModel();
    items.clear();
    items.reserve(arr.size());
    // An element that is not an object becomes an item with empty name and text; duplicates are
    // kept.
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        items.append({o.value(QStringLiteral("name")).toString(),
                      o.value(QStringLiteral("val")).toString()});
    }
    endResetModel();
    // The list now matches the loaded text.
    changed = false;
    return true;
}
