#ifndef TNLAYOUTDATA_H
#define TNLAYOUTDATA_H

#include "records/tnbasejson.h"

#include <QString>
#include <QUuid>

class QJsonObject;

// The saved record of one window in a layout.
struct TnLayoutData : TnBaseJSON
{
    // Texts are written only when not empty, "isMainWin" only when set and
    // "snapshot_instr_id" only above 0.
    QJsonObject toObject() const;
    // Keys absent from the object keep their defaults.
    void fromObject(const QJsonObject &obj);
    QByteArray toJson() const override;
    bool fromJson(const QByteArray &json) override;
    // Empties the texts a window applies once from a restored record: "prop", "obj1" to
    // "obj14", "limit1" and "userLine". The other limits, "drawTool" and "snapshot" stay.
    void clearObjects();

    // The window's class name.
    QString objName;
    QUuid winUuid;
    bool independentMode = false;
    bool simulator = false;
    bool hideCtrlPanel = false;
    bool stayOnTop = false;
    int x = 0;
    int y = 0;
    int height = 0;
    int width = 0;
    int minPositionX = -1;
    int minPositionY = -1;
    // 2 windowed, 3 minimized, 4 maximized.
    int userVisibility = 2;
    int userVisibilityAll = 2;
    int tif = 1;
    QString snapshot;
    int snapshot_instr_id = 0;
    // The window's own state texts.
    QString prop;
    QString obj1, obj2, obj3, obj4, obj5, obj6, obj7, obj8, obj9, obj10, obj11, obj12, obj13,
            obj14;
    QString limit1, limit2, limit3, limit4;
    QString userLine;
    QString drawTool;
    bool bool1 = false;
    bool bool2 = false;
    bool bool3 = false;
    bool isMainWin = false;
};

#endif // TNLAYOUTDATA_H
