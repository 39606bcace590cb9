#ifndef LINEITEMSETUP_H
#define LINEITEMSETUP_H

#include <QObject>
#include <QString>

// The user line being edited by the line dialog.
class LineItemSetup : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Display name of a visibility type (TnQmlType::VisType 0..3); empty for others.
    static QString visTypeToStr(int visType);
};

#endif // LINEITEMSETUP_H
