#ifndef ORDERPARAMSAVE_H
#define ORDERPARAMSAVE_H

#include "trading/orderparam.h"
#include "records/tnbasejson.h"

#include <QObject>
#include <QString>

// A named bracket that QML can hold and that saves itself as JSON.
class OrderParamSave : public QObject, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
    Q_PROPERTY(OrderParam p_param READ getParam WRITE setParam NOTIFY paramChanged)
public:
    explicit OrderParamSave(QObject *parent = nullptr);

    OrderParam getParam() const { return param; }
    // A detached copy for QML: a value read from p_param writes back into this object.
    Q_INVOKABLE OrderParam copyParam() const { return param; }
    // Always notifies: windows re-read the bracket on every write.
    void setParam(const OrderParam &p);

    QByteArray toJson() const override;
    // False for text that is not a JSON object (nothing changed); missing keys give 0.
    bool fromJson(const QByteArray &json) override;

    OrderParam param;
    QString name;

signals:
    void paramChanged();
};

#endif // ORDERPARAMSAVE_H
