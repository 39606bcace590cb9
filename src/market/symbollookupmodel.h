#ifndef SYMBOLLOOKUPMODEL_H
#define SYMBOLLOOKUPMODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QString>

class TnData;
class TnSymbolItem;

// The found list of a Symbol Lookup dialog: filled by one search over the hub's instruments,
// so the view gets the whole list in one reset.
class SymbolLookupModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Roles { SidRole = Qt::UserRole + 1, SnameRole, ExchRole, SecTypeRole, DescRole, AvlRole };

    explicit SymbolLookupModel(QObject *parent = nullptr);

    // The search over the hub's list, in its order: accId -1 finds nothing, > 0 leaves out
    // index instruments and keeps to the account's exchanges (none held: no limit); desc and
    // symbol are matched as trimmed upper-case substrings; exchId and secType 0 take any.
    static QList<const TnSymbolItem *> find(const TnData &hub, int accId, const QString &desc,
                                            const QString &symbol, int exchId, int secType,
                                            bool onlyAvailable, bool allowIndex,
                                            bool allowAndOfDay);

    Q_INVOKABLE void search(TnData *hub, int accId, const QString &desc, const QString &symbol,
                            int exchId, int secType, bool onlyAvailable, bool allowIndex,
                            bool allowAndOfDay);
    Q_INVOKABLE void clear();
    // Symbol, exchange, security type and description of every row, in list order.
    Q_INVOKABLE QVariantList exportRows() const;

    int count() const { return int(rows.size()); }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    struct Row
    {
        int sid = 0;
        QString sname;
        QString exch;
        QString sectype;
        QString desc;
        bool avl = false;
    };
    QList<Row> rows;
};

#endif // SYMBOLLOOKUPMODEL_H
