#ifndef TNSETUPMODEL_H
#define TNSETUPMODEL_H

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>

class TnSetupModel;

// One menu item; hidden items stay in the list.
struct SetupItem
{
    QString name;
    QString action;
    QString shortcut;
    int type = 0; // TnSetupModel::ItemTypes
    bool checked = false;
    QColor color;
    bool visible = true;
    TnSetupModel *submenu = nullptr; // not owned
    int paramInt = 0;
};

// Model of a setup or context menu; views see only the visible items.
class TnSetupModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int rowCount READ visibleCount NOTIFY rowCountChanged)
public:
    enum ItemTypes { ActionType = 0, SwitchType = 1, SeparatorType = 2, SubMenuType = 3 };
    Q_ENUM(ItemTypes)

    enum Roles {
        NameRole = Qt::UserRole + 1,
        ActionRole,
        ShortcutRole,
        TypeRole,
        CheckedRole,
        ColorRole,
        SubmenuRole,
        ParamIntRole
    };

    explicit TnSetupModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool removeRows(int position, int count, const QModelIndex &parent = QModelIndex()) override;

    void addItem(const SetupItem &item);
    void insertItem(int position, const SetupItem &item);
    void clear();
    // The whole list replaced in one reset.
    void setItems(const QList<SetupItem> &list);
    void refresh();
    int indexOfAction(const QString &action) const;
    // A non-empty caption also renames the item.
    void setVisible(const QString &action, bool visible, const QString &caption = QString());
    // An action item for a limit data type: the type's key as action, the caption or else
    // the type's display text as name.
    void addLimitItem(int dataType, const QString &caption, const QString &shortcut);
    void setLimitVisible(int dataType, bool visible, const QString &caption = QString());

    QList<SetupItem> items;

signals:
    void rowCountChanged();

private:
    int visibleCount() const;
    const SetupItem *visibleAt(int row) const;
};

#endif // TNSETUPMODEL_H
