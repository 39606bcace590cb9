#ifndef TNPROPSAVER_H
#define TNPROPSAVER_H

#include "records/tnbasejson.h"

#include <QList>
#include <QString>

// One stored text under its five-field key.
struct TnPropSaverItem
{
    QString data;
    QString propType;
    QString objType;
    qint32 idSymbol = 0;
    qint32 tf = 0;
    QString addParam;
};

// Small settings texts that outlive their windows (tick sizes, brackets, order sizes,
// template collections); saved as the user parameter "propSaver". Every operation acts on
// the first entry of a key: a list read from JSON may hold duplicates.
class TnPropSaver final : public TnBaseJSON
{
public:
    QByteArray toJson() const override;
    // Text that is not a JSON array, or holds more than 16 MiB or 200000 entries, is logged
    // and leaves the entries as they were.
    bool fromJson(const QByteArray &json) override;

    int find(const QString &propType, const QString &objType, qint32 idSymbol, qint32 tf,
             const QString &addParam) const;
    // An empty text removes the entry; an unchanged text changes nothing.
    void setData(const QString &data, const QString &propType, const QString &objType,
                 qint32 idSymbol, qint32 tf, const QString &addParam);
    bool getData(QString &data, const QString &propType, const QString &objType,
                 qint32 idSymbol, qint32 tf, const QString &addParam) const;
    // True when the key exists; the object's own result is not looked at.
    bool load(TnBaseJSON *object, const QString &propType, const QString &objType,
              qint32 idSymbol, qint32 tf, const QString &addParam) const;
    void save(const TnBaseJSON *object, const QString &propType, const QString &objType,
              qint32 idSymbol, qint32 tf, const QString &addParam);
    // A size equal to the default is removed where tf is 0.
    void setTickSize(int tickSize, const QString &objType, qint32 idSymbol, int defTickSize,
                     qint32 tf);
    // Left as the caller set it when there is no entry, or when the entry is no whole number
    // of at least 1 (logged).
    void getTickSize(int &tickSize, const QString &objType, qint32 idSymbol, qint32 tf) const;

    // Set by every effective setData; cleared by fromJson and by the save tick.
    bool changed = false;
    QList<TnPropSaverItem> items;
};

#endif // TNPROPSAVER_H
