#ifndef TNLIMIT_H
#define TNLIMIT_H

#include "limittypes.h"
#include "tnbasejson.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// The limit set of one window kind on one instrument and time frame. Its lists are held
// as their saved text until the limit lists are built as models: a load keeps them
// verbatim, so a save gives back what was read.
class TnLimit : public QObject, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    TnLimit(const QString &objType, qint32 idSymbol, qint32 tf, const QString &addParam,
            QObject *parent = nullptr);

    // The array of {"dataType", "uuid", "limit"} objects, compact.
    QByteArray toJson() const override;
    // Text that is not a JSON array is logged and leaves the lists as they were.
    bool fromJson(const QByteArray &json) override;

    const QString objType;
    const qint32 idSymbol;
    const qint32 tf;
    const QString addParam;

signals:
    void onChanged(LimitTypes::DataType pType);
    void onAlertPocChanged();

private:
    QByteArray listsJson = QByteArrayLiteral("[]");
};

#endif // TNLIMIT_H
