#ifndef TARNEXLIST_H
#define TARNEXLIST_H

#include "records/tnbasejson.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QTime>
#include <QUuid>

// One Tarnex rule: where a traded quantity reaches a threshold, how it is drawn and alerted.
struct TarnexItem
{
    QUuid uuid;
    bool state = true;
    qint32 val = 0;
    bool maxVal = true;
    qint32 type = 0;       // TnQmlType::ChartClusterType
    qint32 tf = 0;         // seconds
    qint32 tickSize = 1;
    qint32 side = 0;       // 0 both, 1 buy, -1 sell
    QColor back = Qt::white;
    QColor border = Qt::transparent;
    qint32 pen = 1;
    QTime tFrom = QTime(0, 0);
    QTime tTo = QTime(23, 59);
    bool alert = false;
    bool a_repeat = false;
    bool a_log = true;
    bool a_send = false;
    bool a_focus = false;
    bool a_msg = false;
    QString a_sound;
    qint64 workValue = -1;   // chart window's working value
};

// The chart's Tarnex rules, kept in level order after each read and sort.
class TarnexList : public QAbstractListModel, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    enum ColRoles {
        StateRole = 257,
        ValueRole,
        MaxValRole,
        TypeRole,
        TfRole,
        TickSizeRole,
        SideRole,
        BackRole,
        BorderRole,
        PenStyleRole,
        TimeFromRole,
        TimeToRole,
        AlertRole,
        AlertRepeatRole,
        AlertLogRole,
        AlertSendRole,
        AlertFocusRole,
        AlertMsgRole,
        AlertSoundRole
    };
    Q_ENUM(ColRoles)

    explicit TarnexList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QByteArray toJson() const override;
    // False (rules kept) for a text that is no object or whose "list" is damaged.
    bool fromJson(const QByteArray &json) override;

    void sortRows();

    // Meta type of ColRoles, then the creatable QML type (URI "TarnexList" 1.0).
    static void registerQmlType();

    QList<TarnexItem> rows;

public slots:
    int addRow();
    void delRow(int position);
    void set(int index, const QVariant &value, int role);
};

#endif // TARNEXLIST_H
