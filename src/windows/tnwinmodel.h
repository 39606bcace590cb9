#ifndef TNWINMODEL_H
#define TNWINMODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QString>

class TnBaseWin;

// One open module window in the window list; the last row is the closing entry.
struct WinListItem
{
    QString objectName;
    QString viewName;
    QString shortcut;
    QString sortName;
    QString symbolText;
    int tf = 0;
    bool alert = false;
    bool closing = false;
    TnBaseWin *win = nullptr; // not owned
};

// The list of open module windows ("modelWinList") followed by the entry that closes
// the application.
class TnWinModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int rowCount READ count NOTIFY rowCountChanged)
public:
    enum Roles {
        ViewNameRole = Qt::UserRole + 1,
        ObjectNameRole,
        ShortcutRole,
        AllowLinkedWinRole,
        WinUuidRole,
        AlertRole
    };

    explicit TnWinModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    void insertRow(int position, const WinListItem &item);
    void addRow(const WinListItem &item);
    void updateRow(int row);
    void refresh();
    // "symbol" or "name"; any other key only resets the views.
    void sortList(const QString &key);

    QList<WinListItem> rows;

signals:
    void rowCountChanged();

private:
    int count() const { return int(rows.size()); }
};

#endif // TNWINMODEL_H
