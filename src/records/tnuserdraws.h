#ifndef TNUSERDRAWS_H
#define TNUSERDRAWS_H

#include "chart/draw/drawitem.h"
#include "chart/overlays/lineitem.h"
#include "records/tnbasejson.h"
#include "settings/tnbaseprop.h"

#include <QColor>
#include <QList>
#include <QObject>

#include <functional>

class DrawList;

// The user's drawings of every instrument and the defaults of new Fibonacci drawings and
// profiles; saved as the user parameter "userDraws".
class TnUserDraws : public QObject, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    // An empty store with the Fibonacci and profile defaults.
    explicit TnUserDraws(QObject *parent = nullptr);
    ~TnUserDraws() override;

    // The instrument's list; with create a missing one is made (and kept for the run).
    DrawList *getDrawList(int idSymbol, bool create);

    QByteArray toJson() const override;
    // Clears changed. Charts hold the lists, so they are refilled in place; a list the text
    // lacks is emptied. Text that is not a JSON object is logged and leaves the store (and
    // changed) as it was; a list text that does not read keeps that list and changed.
    bool fromJson(const QByteArray &json) override;

    QList<DrawList *> lists;
    QList<double> fiboListDef;
    QColor fiboColorDef;
    int fiboFontSizeDef = 14;
    int fiboPenWidthDef = 1;
    bool fiboMidLine = false;
    int fiboRay = 0;
    // Settings copied into a new profile drawing.
    TnBaseProp profileDef;
    // Set when anything in the store changed and was not saved yet.
    bool changed = false;
    // Current UTC time for the lists' age rule; null: the system clock.
    std::function<QDateTime()> clock;

public slots:
    void slot_Changed(const DrawItem &draw, UpdateKind kind);

private:
    DrawList *createList(int idSymbol);
};

#endif // TNUSERDRAWS_H
