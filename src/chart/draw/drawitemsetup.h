#ifndef DRAWITEMSETUP_H
#define DRAWITEMSETUP_H

#include "chart/draw/drawitem.h"

#include <QObject>

// The drawing a drawing dialog edits, one per chart window.
class DrawItemSetup : public QObject
{
    Q_OBJECT
    Q_PROPERTY(DrawItem p_draw READ draw WRITE setDraw NOTIFY drawChanged)
public:
    using QObject::QObject;

    DrawItem draw() const { return mDraw; }
    // Replaces the whole record and always announces it: the dialogs reload from it.
    void setDraw(const DrawItem &draw);
    // Without the announcement, for a dialog about to open.
    void setDrawQuiet(const DrawItem &draw) { mDraw = draw; }

    // Display name of a visibility type (TnQmlType::VisType 0..3); empty for others.
    Q_INVOKABLE QString visTypeToStr(int visType) const;
    // Opens a drawing's link with the system handler: only http and https with a host; any
    // other text is logged and ignored. True when it was handed on.
    Q_INVOKABLE bool openUrl(const QString &text) const;
    static bool isWebLink(const QString &text);

signals:
    void drawChanged();

private:
    DrawItem mDraw;
};

#endif // DRAWITEMSETUP_H
