/*
 * Shows the stored connections as rows in the order addRow received them, and tells views only
 * whether pwd and key1 are filled. Password work stays on this side: isPwdEqual compares and
 * setPwd stores, both on the first row with the given id.
 */
#include "tradingmodels/exchconnmodel.h"

ExchConnModel::ExchConnModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // Rows leave only through clear(), so insertions and resets cover the changes of the count
    // made here.
    connect(this, &QAbstractItemModel::rowsInserted, this, &ExchConnModel::rowCountChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &ExchConnModel::rowCountChanged);
}

int ExchConnModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(items.size());
}

QVariant ExchConnModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= items.size())
        return QVariant();
    const ExchConnItem &c = items.at(index.row());
    switch (role) {
    case IdRole:
        return c.id;
    case LoginRole:
        return c.login;
    case PwdRole:
        // A bool, not the text; returning c.pwd here would hand the password to every view of the
        // model.
        return !c.pwd.isEmpty();
    case CodeRole:
        return c.code;
    case TypeRole:
        return c.ctype;
    case ActiveRole:
        return c.active;
    case StateRole:
        return c.state;
    case Key1Role:
        return !c.key1.isEmpty();
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ExchConnModel::roleNames() const
{
    return {{IdRole, "id_role"},         {LoginRole, "login_role"},
            {PwdRole, "pwd_role"},       {CodeRole, "code_role"},
            {TypeRole, "type_role"},     {ActiveRole, "active_role"},
            {StateRole, "state_role"},   {Key1Role, "key1_role"}};
}

void ExchConnModel::addRow(const ExchConnItem &item)
{
    const int n = int(items.size());
    beginInsertRows(QModelIndex(), n, n);
    items.append(item);
    endInsertRows();
}

void ExchConnModel::clear()
{
    beginResetModel();
    items.clear();
    endResetModel();
}

bool ExchConnModel::isPwdEqual(int id, const QString &pwd) const
{
    for (const ExchConnItem &c : items) {
        if (c.id == id)
            return c.pwd == pwd;
    }
    return false;
}

// An unknown id changes nothing. PwdRole could change if the text went from empty to filled or
// back, and views would not be told, so this suits replacing one set password by another.
void ExchConnModel::setPwd(int id, const QString &pwd)
{
    for (ExchConnItem &c : items) {
        if (c.id == id) {
            c.pwd = pwd;
            return;
        }
    }
}
