#ifndef TNDESKTOP_H
#define TNDESKTOP_H

#include "records/tnbasejson.h"

#include <QAbstractListModel>
#include <QList>
#include <QUuid>

// Where one window stands on a desktop.
struct TnDesktopWin
{
    QUuid winUuid;
    bool hideCtrlPanel = false;
    int x = 0;
    int y = 0;
    int height = 0;
    int width = 0;
    // QWindow::Visibility values: 2 windowed, 3 minimised, 4 maximised, 5 full screen.
    int userVisibilityAll = 2;
    // What the window returns to from minimised.
    int userVisibility = 2;
};

// A named set of window placements.
struct TnDesktopItem
{
    QString name;
    QList<TnDesktopWin> wins;
};

// The user's desktops ("desktopModel"): one row per desktop, every role but Qt's view
// hints gives its name.
class TnDesktop : public QAbstractListModel, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
    Q_PROPERTY(int currentRow READ currentRow WRITE setCurrentRow NOTIFY currentRowChanged)
public:
    explicit TnDesktop(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QByteArray toJson() const override;
    // Replaces the list and clears the selection; a damaged text leaves it empty. Reads
    // the older form too ("wins", "visibility", identities without braces).
    bool fromJson(const QByteArray &json) override;

    int currentRow() const { return m_currentRow; }
    // No range test: the hub and the dialog check the row where they use it.
    void setCurrentRow(int row);
    // Selects the desktop of exactly that name, else appends and selects a new one.
    Q_INVOKABLE void addRow(const QString &name);
    // Removes a desktop and clears the selection; a row outside the list does nothing.
    Q_INVOKABLE void delRow(int row);
    // Swaps the selected desktop with its neighbour above (-1) or below (1).
    Q_INVOKABLE void moveRow(int side);
    // The selected desktop, or null when none is selected.
    TnDesktopItem *currentItem();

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
