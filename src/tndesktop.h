#ifndef TNDESKTOP_H
#define TNDESKTOP_H

#include "tnbasejson.h"

#include <QAbstractListModel>
#include <QList>
#include <QUuid>

// Where one window stands on a desktop.
struct TnDesktopWin
{
    QUuid winUuid;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int visibility = 2;
};

// A named set of window placements.
struct TnDesktopItem
{
    QString name;
    QList<TnDesktopWin> wins;
};

// The user's desktops ("desktopModel").
class TnDesktop : public QAbstractListModel, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
    Q_PROPERTY(int currentRow READ currentRow WRITE setCurrentRow NOTIFY currentRowChanged)
public:
    enum Roles { NameRole = Qt::UserRole + 1, WinCountRole };

    explicit TnDesktop(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QByteArray toJson() const override;
    // Replaces the list; a damaged text leaves it empty.
    bool fromJson(const QByteArray &json) override;

    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);
    void addItem(const TnDesktopItem &item);
    void clear();
    // Removes one placement of a desktop.
    void removeWin(int row, int index);

    QList<TnDesktopItem> items;

signals:
    void currentRowChanged();

private:
    int m_currentRow = -1;
};

#endif // TNDESKTOP_H
