// The chart's account box following the controller's account.
#include "chart.h"

void Chart::showAccountInBox()
{
    const QString box = QStringLiteral("cbAccount");
    if (!qmlWin || doc.idAcc <= 0 || accountBoxFollowing || getCtrlCurrentId(box) == doc.idAcc)
        return;
    accountBoxFollowing = true;
    setCtrlVal(box, doc.idAcc);
    accountBoxFollowing = false;
}
