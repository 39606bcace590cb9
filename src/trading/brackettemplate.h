#ifndef BRACKETTEMPLATE_H
#define BRACKETTEMPLATE_H

#include "trading/orderparam.h"
#include "records/tnbasejson.h"

#include <QAbstractListModel>
#include <QList>

class OrderParamSave;

// The user's named brackets, one row per template in the order of creation.
class BracketTemplate : public QAbstractListModel, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    explicit BracketTemplate(QObject *parent = nullptr);
    ~BracketTemplate() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Overwrites the template of that name or appends a new one.
    Q_INVOKABLE void add(const QString &pName, const OrderParam &param);
    Q_INVOKABLE void remove(const QString &pName);
    // The default bracket when no template has that name.
    Q_INVOKABLE OrderParam get(const QString &pName) const;

    QByteArray toJson() const override;
    // Replaces the list inside one model reset; an unreadable text keeps it and a
    // damaged element is skipped.
    bool fromJson(const QByteArray &json) override;

    bool changed = false;
    QList<OrderParamSave *> templates;

private:
    int indexOf(const QString &pName) const;
};

#endif // BRACKETTEMPLATE_H
