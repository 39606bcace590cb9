#ifndef TEMPLATESTRSAVE_H
#define TEMPLATESTRSAVE_H

#include "records/tnbasejson.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

struct TemplateItem
{
    QString name;
    QString text;
};

// Named texts, usually a saved object's JSON (Tarnex level and Fibonacci templates). Names
// are compared exactly; the first item of a name is the one used.
class TemplateStrSave : public QAbstractListModel, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    explicit TemplateStrSave(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int indexOf(const QString &name) const;
    // Replaces the text of an existing name without a row signal, or appends a row.
    void setValue(const QString &name, const QString &text);
    void saveObject(const QString &name, const TnBaseJSON &object);
    QString getValue(const QString &name) const;
    // The object reports its own success; an unknown name does nothing.
    void loadObject(const QString &name, TnBaseJSON &object) const;
    Q_INVOKABLE void remove(const QString &pName);

    QByteArray toJson() const override;
    // A text that is not a JSON array is refused and the items held are kept.
    bool fromJson(const QByteArray &json) override;

    bool changed = false;
    QList<TemplateItem> items;
};

#endif // TEMPLATESTRSAVE_H
