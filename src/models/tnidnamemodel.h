/*
 * Declares a list model of id and name pairs for views, which can also be written to and read back
 * from JSON. The rows and the changed flag are public, and a direct write to the list sends the
 * views no model signal.
 */
#ifndef TNIDNAMEMODEL_H
#define TNIDNAMEMODEL_H

#include "records/tnbasejson.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

struct IdNameItem
{
    int id = 0;
    QString name;
};

// Generic (id, name) list for combo boxes and lists; saves itself as JSON.
class TnIdNameModel : public QAbstractListModel, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    // Counting starts above Qt::UserRole, so neither value collides with a role that Qt defines
    // itself.
    enum Roles { NameRole = Qt::UserRole + 1, IdRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    void addItem(const IdNameItem &item);
    void insertItem(int position, const IdNameItem &item);
    void updateRow(int row);
    void clear();
    void refresh();
    // Replaces every row inside one model reset.
    void setRows(const QList<IdNameItem> &newRows);

    QByteArray toJson() const override;
    bool fromJson(const QByteArray &json) override;

    bool changed = false;
    QList<IdNameItem> rows;
};

#endif // TNIDNAMEMODEL_H
