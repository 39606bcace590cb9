#ifndef EXCHCONNMODEL_H
#define EXCHCONNMODEL_H

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QString>

// One trading connection (a login at a trade gateway) that the backend keeps for the user.
struct ExchConnItem
{
    int id = 0;
    QString login;
    QString pwd;
    QString key1;
    QString code;
    QString ctype;
    int active = 0;
    int state = 0;
    QDateTime lastConn;
    QString avlExch;
};

// The user's trading connections for the connections dialog and market availability.
// The password and the key stay in C++: their roles answer only whether one is set.
class ExchConnModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int rowCount READ count NOTIFY rowCountChanged)
public:
    enum ColRoles {
        IdRole = Qt::UserRole + 1,
        LoginRole,
        PwdRole,
        CodeRole,
        TypeRole,
        ActiveRole,
        StateRole,
        Key1Role
    };
    Q_ENUM(ColRoles)

    explicit ExchConnModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(items.size()); }

    void addRow(const ExchConnItem &item);
    void clear();

    // The dialog's old-password check, done here so that the stored password never
    // reaches QML. False for an unknown id.
    Q_INVOKABLE bool isPwdEqual(int id, const QString &pwd) const;
    // After a password change; no model signal (no role shows the text).
    void setPwd(int id, const QString &pwd);

    const QList<ExchConnItem> &list() const { return items; }

signals:
    void rowCountChanged();

private:
    QList<ExchConnItem> items;
};

#endif // EXCHCONNMODEL_H
