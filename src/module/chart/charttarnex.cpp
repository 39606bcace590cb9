// The chart's side of the Tarnex levels dialog: the edited list applied and its named
// templates.
#include "chart.h"

#include "hub/tndata.h"
#include "models/templatestrsave.h"
#include "settings/tnpropsaver.h"

#include <QMutexLocker>

void Chart::tarnexChanged()
{
    {
        QMutexLocker lock(&chartMutex);
        doc.clearLevelMarks();
    }
    doc.tarnex.sortRows();
    // Each base instrument keeps its own rules, under no window type; the selection reads
    // them back under this key.
    if (doc.idBaseSymbol > 0 && hub && hub->propSaver)
        hub->propSaver->save(&doc.tarnex, QStringLiteral("tarnex"), QString(), doc.idBaseSymbol,
                             0, QString());
    if (plotItem && applied) {
        rebuildTarnexLevels();
        repaint();
    }
}

void Chart::saveTarnexTemplate(const QString &name)
{
    if (hub && hub->tarnexTemplate)
        hub->tarnexTemplate->saveObject(name, doc.tarnex);
}

void Chart::loadTarnexTemplate(const QString &name)
{
    if (hub && hub->tarnexTemplate)
        hub->tarnexTemplate->loadObject(name, doc.tarnex);
}
