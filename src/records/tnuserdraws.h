#ifndef TNUSERDRAWS_H
#define TNUSERDRAWS_H

#include "records/tnbasejson.h"

#include <QJsonObject>
#include <QObject>

// The user's drawings of every instrument and the defaults of new Fibonacci drawings and
// profiles; saved as the user parameter "userDraws". Until the drawing records are built
// the saved object is held as read, so a save gives back what was loaded.
class TnUserDraws : public QObject, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    // An empty store with the Fibonacci defaults.
    explicit TnUserDraws(QObject *parent = nullptr);

    QByteArray toJson() const override;
    // Clears changed. Text that is not a JSON object is logged and leaves the store as it
    // was.
    bool fromJson(const QByteArray &json) override;

    // Set when anything in the store changed and was not saved yet.
    bool changed = false;

private:
    QJsonObject store;
};

#endif // TNUSERDRAWS_H
