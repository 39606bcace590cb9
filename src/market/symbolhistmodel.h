#ifndef SYMBOLHISTMODEL_H
#define SYMBOLHISTMODEL_H

#include "records/tnbasejson.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

class TnSymbolList;

struct SymbolHistItem
{
    int symbolId = 0;
    QString symbolName;
    int accId = 0;
    QString exchName;
    int idSecType = 0;
    bool endOfDay = false;
    bool isAllow = false;
};

// The recently chosen instruments offered first by the symbol selector.
class SymbolHistModel : public QAbstractListModel, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    enum Roles {
        SymbolNameRole = Qt::UserRole + 1,
        SymbolIdRole,
        AccIdRole,
        ExchNameRole,
        IdSecTypeRole,
        EndOfDayRole,
        IsIndexRole,
        IsAllowRole,
        IsFutRole
    };

    explicit SymbolHistModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Only the first four roles; QML asks getRoleByName for the others.
    QHash<int, QByteArray> roleNames() const override;
    Q_INVOKABLE int getRoleByName(const QByteArray &name) const;

    void addRow(const SymbolHistItem &item);
    void prependRow(const SymbolHistItem &item);
    void removeRowAt(int row);
    // Drops the rows whose instrument the list does not hold.
    void removeUnknown(const TnSymbolList &symbols);
    void clearAll();
    void refresh();

    QByteArray toJson() const override;
    bool fromJson(const QByteArray &json) override;

    bool changed = false;
    QList<SymbolHistItem> rows;
    QHash<QByteArray, int> roleByName;
};

#endif // SYMBOLHISTMODEL_H
