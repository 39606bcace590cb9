// Template files: limit templates, chart snapshots and Tarnex level templates written to
// and read from ".tnt" files, and the list of the export and import dialog.
#include "hub/tndata.h"

#include "cache/tncache.h"
#include "layout/tnlayoutdata.h"
#include "limits/limitlist.h"
#include "limits/tnlimittemplate.h"
#include "market/tnsymbolitem.h"
#include "models/templatestrsave.h"
#include "records/tntemplatesave.h"
#include "settings/tnsetupmodel.h"
#include "tnbaseutils.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcTemplates)

namespace {

const QString kChart = QStringLiteral("Chart");
// A template file is a few kilobytes; anything far larger is not one.
constexpr qint64 MaxTemplateFile = 16 * 1024 * 1024;
// Limit for the unpacked text. It is separate from the file limit because a small compressed file
// can unpack to something far larger.
constexpr qsizetype MaxTemplateText = 64 * 1024 * 1024;
// Highest limit type accepted from a file. The number is checked against 0 to 40 before it is cast
// to LimitTypes::DataType.
constexpr int MaxLimitDataType = 40;

} // namespace

QObject *TnData::expTemplateObject() const
{
    return expTemplateModel;
}

QObject *TnData::tarnexTemplateObject() const
{
    return tarnexTemplate;
}

QObject *TnData::fiboTemplateObject() const
{
    return fiboTemplate;
}

// Fills the dialog's list for one kind of template: "l" for limits of the given type, "s" for
// chart snapshots, "tn" for Tarnex levels. Another kind gives an empty list. prepareTemplate,
// expTemplateProc and deleteSnapshot take an index into this list as sorted here, so an index is
// good just until the next call.
void TnData::setupExpTemplate(const QString &ttype, int ltype)
{
    QList<SetupItem> rows;
    if (ttype == QLatin1String("l")) {
        for (const LimitTemplateItem *item : std::as_const(limitTemplates->items)) {
            if (item->objType == kChart && int(item->dataType) == ltype) {
                SetupItem row;
                row.name = item->name;
                rows.append(row);
            }
        }
    } else if (ttype == QLatin1String("s")) {
        for (const GroupParamEntry &e : std::as_const(groupParams)) {
            if (e.group != kChart)
                continue;
            SetupItem row;
            const TnSymbolItem *sym = e.instrId > 0 ? getSymbolItem(e.instrId) : nullptr;
            // The text shown and the key differ for snapshots. A snapshot "Morning" of instrument
            // ABC is shown as "ABC Morning", while action keeps "Morning" and paramInt the
            // instrument id, and loading, saving and deleting need those two. An entry whose
            // instrument is not found shows its bare name.
            row.name = sym ? sym->symbol + QLatin1Char(' ') + e.name : e.name;
            row.action = e.name;
            row.paramInt = e.instrId;
            rows.append(row);
        }
    } else if (ttype == QLatin1String("tn")) {
        for (const TemplateItem &item : std::as_const(tarnexTemplate->items)) {
            SetupItem row;
            row.name = item.name;
            rows.append(row);
        }
    }
    // The order ignores case, and the stable sort leaves names that differ just in case in the
    // order they were found.
    std::stable_sort(rows.begin(), rows.end(), [](const SetupItem &a, const SetupItem &b) {
        return a.name.toLower() < b.name.toLower();
    });
    expTemplateModel->setItems(rows);
}

// Called ahead of a snapshot export. The loaded layout is thrown away: what matters is that
// loadUserGroupParam asks the backend when the cached copy is not current, so that expTemplateProc
// can find it later. It needs rows filled for "s", as the other kinds leave action empty.
void TnData::prepareTemplate(int idx)
{
    if (idx < 0 || idx >= expTemplateModel->items.size())
        return;
    const SetupItem &row = expTemplateModel->items.at(idx);
    TnLayoutData scratch;
    loadUserGroupParam(kChart, row.action, row.paramInt, nullptr, &scratch);
}

// Writes the chosen row to a local file. The kind and type passed here must be those the list was
// last filled with, because the index is read against that list. False means that there was
// nothing to write or that the write failed.
bool TnData::expTemplateProc(const QString &ttype, int ltype, int idx, const QUrl &fileName)
{
    if (idx < 0 || idx >= expTemplateModel->items.size() || !fileName.isLocalFile())
        return false;
    // A copy, so the row stays good even if the list is refilled during the calls below.
    const SetupItem row = expTemplateModel->items.at(idx);
    TnTemplateSave rec;
    rec.ttype = ttype;
    if (ttype == QLatin1String("l")) {
        rec.name = row.name;
        rec.ltype = ltype;
        const int i = limitTemplates->indexOf(kChart, row.name, LimitTypes::DataType(ltype));
        // If the template has gone since the list was filled, data stays empty and the export ends
        // below.
        if (i >= 0)
            rec.data = QString::fromUtf8(limitTemplates->items.at(i)->list.toJson());
    } else if (ttype == QLatin1String("s")) {
        rec.name = row.action;
        // For a snapshot the ltype field carries the instrument id, not a limit type.
        // impTemplateProc reads it back the same way, which is why readTemplateFile checks the
        // range of ltype for limits alone.
        rec.ltype = row.paramInt;
        TnLayoutData layout;
        int seq = 0;
        // Current in the cache, else the call asks the backend and the export waits for it.
        if (loadUserGroupParam(kChart, row.action, row.paramInt, nullptr, &layout) && cache
            && cache->LoadUserGroupParam(kChart, row.action, row.paramInt, nullptr, seq))
            rec.data = QString::fromUtf8(layout.toJson());
    } else if (ttype == QLatin1String("tn")) {
        rec.name = row.name;
        rec.data = tarnexTemplate->getValue(row.name);
    }
    // Tested before the file is opened, so an export with no data leaves an existing file as it
    // is.
    if (rec.data.isEmpty())
        return false;

    // Written whole or not at all: a failed write keeps the file that was there.
    QSaveFile file(fileName.toLocalFile());
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcTemplates) << "Template not written to" << file.fileName() << file.errorString();
        return false;
    }
    // The result of write needs no test here: QSaveFile remembers a write error, and commit then
    // returns false without replacing the target.
    file.write(TnBaseJSON::pack(rec));
    if (!file.commit()) {
        qCWarning(lcTemplates) << "Template not written to" << file.fileName() << file.errorString();
        return false;
    }
    return true;
}

// Reads and checks a template file for both import steps. The text is decoded from Base64,
// uncompressed and parsed, which undoes TnBaseJSON::pack. Each failure is logged and returns
// false. The caller's rec is assigned at the very end, so a failed read leaves it unchanged.
bool TnData::readTemplateFile(const QUrl &fileName, TnTemplateSave &rec) const
{
    if (!fileName.isLocalFile()) {
        qCWarning(lcTemplates) << "Template import: not a local file:" << fileName.toString();
        return false;
    }
    const QString path = fileName.toLocalFile();
    const QFileInfo info(path);
    if (!info.isFile()) {
        qCWarning(lcTemplates) << "Template import: no file" << path;
        return false;
    }
    if (info.size() > MaxTemplateFile) {
        qCWarning(lcTemplates) << "Template import:" << path << "is" << info.size()
                               << "bytes, too large for a template";
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcTemplates) << "Template import:" << path << file.errorString();
        return false;
    }
    // Read by the size seen: a buffer of the largest size is not set aside for every file.
    const QByteArray packed = file.read(qMin<qint64>(info.size(), MaxTemplateFile) + 1).trimmed();
    const auto decoded = QByteArray::fromBase64Encoding(
            packed, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    QByteArray json;
    // The order of the tests matters: decoded may be read with * just after it has tested true.
    if (!decoded || !TnBaseUtils::uncompress(*decoded, json, MaxTemplateText) || json.isEmpty()) {
        qCWarning(lcTemplates) << "Template import:" << path << "is not a packed template";
        return false;
    }
    TnTemplateSave read;
    if (!read.fromJson(json)) {
        qCWarning(lcTemplates) << "Template import:" << path << "holds no template record";
        return false;
    }
    const bool limit = read.ttype == QLatin1String("l");
    if (!limit && read.ttype != QLatin1String("s") && read.ttype != QLatin1String("tn")) {
        qCWarning(lcTemplates) << "Template import:" << path << "has an unknown kind"
                               << read.ttype.left(20);
        // Past this point the kind is one of "l", "s" and "tn". impTemplateProc relies on this and
        // treats whatever is not "l" or "s" as "tn".
        return false;
    }
    if (limit && (read.ltype < 0 || read.ltype > MaxLimitDataType)) {
        qCWarning(lcTemplates) << "Template import:" << path << "has an unknown limit type"
                               << read.ltype;
        return false;
    }
    rec = read;
    return true;
}

// First step of an import: gives the name stored in the file, so that it can be offered to the
// user. Nothing is kept, and impTemplateProc reads the file again.
QString TnData::prepareImpTemplate(const QUrl &fileName)
{
    TnTemplateSave rec;
    return readTemplateFile(fileName, rec) ? rec.name : QString();
}

// Second step of an import. The template is saved under the name passed in, not the one in the
// file, so it can be renamed on the way. The returned text is meant for the user. An empty text
// means that the name was empty or that the file or its content did not read, which is in the log.
QString TnData::impTemplateProc(const QUrl &fileName, const QString &name)
{
    TnTemplateSave rec;
    if (name.isEmpty() || !readTemplateFile(fileName, rec))
        return {};
    if (rec.ttype == QLatin1String("l")) {
        const auto type = LimitTypes::DataType(rec.ltype);
        // The name has to be free just among chart limits of the same type, so two types may share
        // a name.
        if (limitTemplates->indexOf(kChart, name, type) >= 0)
            return QStringLiteral("Error. Limit with such name already exists.");
        auto *item = new LimitTemplateItem(kChart, name, type);
        if (!item->list.fromJson(rec.data.toUtf8())) {
            // Not kept: a template that did not read would only be an empty one.
            delete item;
            qCWarning(lcTemplates) << "Template import: the limit rules do not read";
            return {};
        }
        // From here on the list holds the pointer, so the item must not be deleted in this method.
        // The whole list is then saved under one key, not the new item alone.
        limitTemplates->items.append(item);
        saveUserSelfParam(QStringLiteral("globalLimitTemplate"), limitTemplates, true);
        return QStringLiteral("Limit Imported");
    }
    if (rec.ttype == QLatin1String("s")) {
        TnLayoutData layout;
        if (!layout.fromJson(rec.data.toUtf8())) {
            qCWarning(lcTemplates) << "Template import: the snapshot does not read";
            return {};
        }
        saveUserGroupParam(kChart, name, rec.ltype, &layout);
        return QStringLiteral("Snapshot Imported");
    }
    if (tarnexTemplate->indexOf(name) >= 0)
        return QStringLiteral("Error. Tarnexing with such name already exists.");
    tarnexTemplate->setValue(name, rec.data);
    return QStringLiteral("Tarnexing Imported");
}

// The index is valid only while the list was last filled for "s". The null layout passed to
// saveUserGroupParam stands for removal.
void TnData::deleteSnapshot(int idx)
{
    if (idx < 0 || idx >= expTemplateModel->items.size())
        return;
    const SetupItem row = expTemplateModel->items.at(idx);
    saveUserGroupParam(kChart, row.action, row.paramInt, nullptr);
    // Later rows move up after a removal, so the list is rebuilt and indexes taken earlier must
    // not be used again.
    setupExpTemplate(QStringLiteral("s"), 0);
}
