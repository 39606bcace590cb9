#ifndef DRAWCOORDS_H
#define DRAWCOORDS_H

#include <QFont>
#include <QHash>
#include <QRect>
#include <QStaticText>
#include <QUuid>

// Where a drawing was last painted on one chart: the pixels of its two anchors (a text's
// box), the bars of its moments and whether it was on screen.
struct DrawCoords
{
    QUuid uuid;
    // A fresh entry has height 0: a text still to be measured.
    QRect rect{QPoint(-1, -1), QPoint(-2, -2)};
    // Negative: no bar (-1 no data, -2 before the first bar, -3 after the last one).
    qint64 index1 = -1;
    qint64 index2 = -1;
    bool visible = false;
    int drawType = 0;
    // A one-line text prepared for the font it was last painted in.
    mutable QStaticText staticText;
    mutable QString staticSource;
    mutable QFont staticFont;
    // Names the text and its font among the tool's text images.
    mutable QString staticKey;
    mutable bool staticReady = false;
};

using DrawCoordsCache = QHash<QUuid, DrawCoords>;

#endif // DRAWCOORDS_H
