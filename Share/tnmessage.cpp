/*
 * Holds a message as an ordered list of numbered text fields and converts it to and from its wire
 * form, where each field is written as id=value. Adders and setters turn values into text, getters
 * turn text back, and toByteArray joins the fields and ends the message. Incoming frames are first
 * split into parts by splitFrameBytes or splitFrameText, and each part then goes to parseUtf8 or
 * parse. The type and send id are also kept as numbers beside the list, and must be kept in step
 * with it. toLogString gives a form for logs with secret values masked.
 */
#include "tnmessage.h"

#include "tnbaseutils.h"
#include "tnbigbuffer.h"

#include <QDate>
#include <QDateTime>
#include <QMetaEnum>
#include <QRegularExpression>

#include <cmath>
#include <cstring>

namespace {

// These patterns are shared by the writing and the reading side, so a change to one alters both
// what is sent and what is understood.
const QString DateFormat = QStringLiteral("dd/MM/yyyy");
const QString TimeFormat = QStringLiteral("hh:mm:ss");
const QString TimeMsFormat = QStringLiteral("hh:mm:ss.zzz");
const QString DateTimeFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");
const QString DateTimeMsFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz");
const QString Mask = QStringLiteral("*****");

QString stripped(const QString &value)
{
    // Most values hold neither mark and are returned as a shared copy without new text being
    // built.
    if (!value.contains(TnMessage::FieldSeparator) && !value.contains(TnMessage::MessageTerminator))
        return value;
    // A separator left inside a value would be read by the receiver as the start of another field,
    // and a terminator as the end of the message. Both are removed, not escaped, so they cannot be
    // restored on reading.
    QString text = value;
    text.remove(TnMessage::FieldSeparator);
    text.remove(TnMessage::MessageTerminator);
    return text;
}

// "date time" read as a UTC clock reading, without a trip through local time.
QDateTime parseUtc(const QString &text, const QString &timeFormat)
{
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    // Both halves are required; a date alone gives an invalid QDateTime, which the getters report
    // as false.
    if (space < 0)
        return {};
    const QDate date = QDate::fromString(text.left(space), DateFormat);
    const QTime time = QTime::fromString(text.mid(space + 1), timeFormat);
    if (!date.isValid() || !time.isValid())
        return {};
    // Read as UTC, each clock reading exists exactly once; in local time, some would be missing or
    // doubled when the clocks change.
    return QDateTime(date, time, Qt::UTC);
}

// Fields whose whole value is masked in logs. A new field that carries a secret has to be added
// here, or toLogString writes it in full unless the JSON masking catches it.
bool isSecretField(int id)
{
    switch (id) {
    case TnMessage::odfPwd:
    case TnMessage::orfPwd:
    case TnMessage::ocfPwd:
    case TnMessage::odfKey1:
    case TnMessage::orfKey1:
        return true;
    default:
        return false;
    }
}

// Masks the values of secret keys inside a JSON text, keeping the rest as it stands.
QString maskJsonSecrets(const QString &value)
{
    // A quick look for a quoted secret name, so that text without one is returned unchanged. Its
    // names must match those in the pattern below, since a name missing here would skip the
    // masking.
    static const QRegularExpression keys(
        QStringLiteral("\"(pwd|key1|rc_pwd|password)\""),
        QRegularExpression::CaseInsensitiveOption);
    // Group 1 is the quoted name with its colon, group 2 the value: either a quoted string, in
    // which a backslash takes the next character with it, or a bare token up to a comma, closing
    // bracket or space. The escape part keeps a \" inside a password from ending the match too
    // early.
    static const QRegularExpression pair(
        QStringLiteral("(\"(?:pwd|key1|rc_pwd|password)\"\\s*:\\s*)"
                       "(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)"),
        QRegularExpression::CaseInsensitiveOption);
    if (!keys.match(value).hasMatch())
        return value;
    QString text = value;
    // The name is put back and the value becomes a quoted mask whatever its kind, so "pwd":123
    // turns into "pwd":"*****".
    text.replace(pair, QStringLiteral("\\1\"*****\""));
    return text;
}

// The connection set-up text (379) names its password "p" and its key "key".
QString maskSetupGateSecrets(const QString &value)
{
    // Kept apart from the general pattern because names as short as these could stand for harmless
    // values in other messages. Unlike that pattern it is case-sensitive.
    static const QRegularExpression pair(
        QStringLiteral("(\"(?:p|key)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)"));
    QString text = value;
    text.replace(pair, QStringLiteral("\\1\"*****\""));
    return text;
}

bool looksLikeJson(const QString &value)
{
    // Judges by the first character that is not white space and does not check the rest, which is
    // enough to decide whether masking should be tried. Empty or blank text gives false.
    for (const QChar c : value) {
        if (c.isSpace())
            continue;
        return c == QLatin1Char('{') || c == QLatin1Char('[');
    }
    return false;
}

// UTF-8 as text with every byte-order mark kept: QString::fromUtf8 drops one at the start,
// which a whole frame's conversion does only at the frame's start.
QString textOf(QByteArrayView bytes)
{
    // Large values take the big-buffer path, which keeps the marks by itself.
    if (bytes.size() >= BigBufferMinBytes)
        return bigUtf8Text(bytes);
    // A byte-order mark starts with 0xEF, so one look at the first byte sends ordinary values
    // straight to the plain conversion.
    if (bytes.isEmpty() || bytes.front() != '\xEF')
        return QString::fromUtf8(bytes);
    qsizetype marks = 0;
    // All leading marks are counted, because fromUtf8 would drop the next one if only the first
    // were taken off. For two marks and "A", 7 bytes, the count stops at 2 with one byte left, and
    // the result is two U+FEFF and "A".
    while (bytes.size() - 3 * marks >= 3 && bytes.sliced(3 * marks).startsWith("\xEF\xBB\xBF"))
        ++marks;
    // Other characters start with 0xEF as well, so there may be no mark after all.
    if (marks == 0)
        return QString::fromUtf8(bytes);
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(bytes.sliced(3 * marks));
}

// Plain decimal digits with an optional minus, short enough not to overflow; anything else
// is left to QString's reading.
bool plainInt(QByteArrayView bytes, int &value)
{
    const char *p = bytes.data();
    qsizetype n = bytes.size();
    const bool negative = n > 0 && *p == '-';
    if (negative) {
        ++p;
        --n;
    }
    // Nine digits reach at most 999999999, which fits in an int, so the sum below needs no
    // overflow check. A lone minus sign has no digits left and is refused.
    if (n == 0 || n > 9)
        return false;
    int number = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Unsigned arithmetic turns characters below '0' into very large numbers, so a single
        // comparison rejects both sides of the digit range.
        const unsigned digit = unsigned(p[i]) - unsigned('0');
        if (digit > 9)
            return false;
        number = number * 10 + int(digit);
    }
    // Written only once all characters have passed; on failure the caller's value is untouched.
    value = negative ? -number : number;
    return true;
}

int intOf(QByteArrayView bytes, bool *ok)
{
    int value = 0;
    if (plainInt(bytes, value)) {
        if (ok)
            *ok = true;
        return value;
    }
    // Takes what plainInt refuses but QString can read, such as ten-digit numbers, a plus sign or
    // surrounding spaces. It also gives the final verdict on unreadable text: 0, with ok set to
    // false.
    return textOf(bytes).toInt(ok);
}

} // namespace

TnMessage::TnMessage(QObject *parent)
    : QObject(parent)
{
}

void TnMessage::clear()
{
    // The type and send id go together with the fields, as both parsers start here and a message
    // without those fields must not keep the old numbers.
    m_fields.clear();
    m_type = 0;
    m_sendId = 0;
}

void TnMessage::setType(int type)
{
    // Keeps the number and the action field equal. The first such field is rewritten in place, so
    // repeated calls do not add another; if there is none, it goes at the end of the list.
    m_type = type;
    const QString text = QString::number(type);
    for (MessageField &field : m_fields) {
        if (field.id == odfAction) {
            field.value = text;
            return;
        }
    }
    m_fields.append({odfAction, text});
}

void TnMessage::append(int id, QString &&value)
{
    // Adds without looking for an earlier field of the same id, so duplicates are possible and
    // order is kept. m_type and m_sendId are not updated here, which is why the type is set
    // through setType.
    m_fields.append({id, std::move(value)});
}

void TnMessage::addInt(int id, int value) { append(id, QString::number(value)); }
void TnMessage::addUInt(int id, uint value) { append(id, QString::number(value)); }
void TnMessage::addInt64(int id, qint64 value) { append(id, QString::number(value)); }
void TnMessage::addUInt64(int id, quint64 value) { append(id, QString::number(value)); }
// Free text is the one kind that can contain the wire's own marks, so it is stripped; the number
// adders have no need of it.
void TnMessage::addString(int id, const QString &value) { append(id, stripped(value)); }

void TnMessage::addDouble(int id, double value)
{
    // Up to 12 decimals with trailing zeros cut: 0.5 is sent as "0.5", while 1e-13 rounds away to
    // "0".
    append(id, std::isnan(value) ? QStringLiteral("nan") : TnBaseUtils::doubleToString(12, value));
}

void TnMessage::addDateTime(int id, const QDateTime &value)
{
    // Writes the clock reading of the value as it stands, with no conversion. getDateTime reads
    // the text as UTC, so the value should already be in UTC. An invalid one becomes an empty
    // field.
    append(id, value.toString(DateTimeFormat));
}

void TnMessage::addDateTimeMs(int id, const QDateTime &value)
{
    append(id, value.toString(DateTimeMsFormat));
}

void TnMessage::addDate(int id, const QDate &value)
{
    append(id, value.toString(DateFormat));
}

void TnMessage::setString(int id, const QString &value)
{
    int index;
    // Changes an existing field only; if the id is absent, nothing is added and nothing is
    // reported. With duplicates the first one changes, which is also the one the getters read.
    if (findField(id, index))
        m_fields[index].value = stripped(value);
}

void TnMessage::setDateTime(int id, const QDateTime &value)
{
    int index;
    if (findField(id, index))
        m_fields[index].value = value.toString(DateTimeFormat);
}

const QString *TnMessage::firstValue(int id) const
{
    // With duplicate ids the first in order wins. The pointer leads into m_fields and holds only
    // until the list is changed.
    for (const MessageField &field : m_fields) {
        if (field.id == id)
            return &field.value;
    }
    return nullptr;
}

bool TnMessage::getInt(int id, int &value) const
{
    const QString *text = firstValue(id);
    if (!text)
        return false;
    bool ok = false;
    // Reads from the text on each call, so a field set as a string can still be fetched as a
    // number if its text is one.
    const int number = text->toInt(&ok);
    // An empty or unreadable field leaves the caller's default.
    if (ok)
        value = number;
    return ok;
}

bool TnMessage::getInt64(int id, qint64 &value) const
{
    const QString *text = firstValue(id);
    if (!text)
        return false;
    bool ok = false;
    const qint64 number = text->toLongLong(&ok);
    // An empty or unreadable field leaves the caller's default.
    if (ok)
        value = number;
    return ok;
}

bool TnMessage::getUInt64(int id, quint64 &value) const
{
    const QString *text = firstValue(id);
    if (!text)
        return false;
    bool ok = false;
    const quint64 number = text->toULongLong(&ok);
    // An empty or unreadable field leaves the caller's default.
    if (ok)
        value = number;
    return ok;
}

bool TnMessage::getString(int id, QString &value) const
{
    const QString *text = firstValue(id);
    if (!text)
        return false;
    // An empty value still counts as found, unlike in the number getters, where it does not parse.
    value = *text;
    return true;
}

bool TnMessage::getDouble(int id, double &value) const
{
    const QString *text = firstValue(id);
    if (!text)
        return false;
    // The counterpart of the text addDouble writes for a value that is not a number; it counts as
    // a successful read.
    if (*text == QLatin1String("nan")) {
        value = std::nan("");
        return true;
    }
    bool ok = false;
    const double number = text->toDouble(&ok);
    if (ok)
        value = number;
    return ok;
}

bool TnMessage::getDateTime(int id, QDateTime &value) const
{
    const QString *text = firstValue(id);
    if (!text)
        return false;
    // Unlike the number getters, this overwrites the caller's value even when the text cannot be
    // read, leaving it invalid.
    value = parseUtc(*text, TimeFormat);
    return value.isValid();
}

bool TnMessage::getDateTimeMs(int id, QDateTime &value) const
{
    const QString *text = firstValue(id);
    if (!text)
        return false;
    // Expects the milliseconds that addDateTimeMs writes; the two date-time forms are not
    // interchangeable.
    value = parseUtc(*text, TimeMsFormat);
    return value.isValid();
}

bool TnMessage::getDate(int id, QDate &value) const
{
    const QString *text = firstValue(id);
    if (!text)
        return false;
    value = QDate::fromString(*text, DateFormat);
    return value.isValid();
}

bool TnMessage::findField(int id, int &index) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).id == id) {
            // Set only on success; when the id is not found, index keeps whatever the caller had
            // in it.
            index = i;
            return true;
        }
    }
    return false;
}

bool TnMessage::hasField(int id) const
{
    return firstValue(id) != nullptr;
}

QByteArray TnMessage::toByteArray() const
{
    // An estimate that saves reallocations: 12 units per field for the id, the equals sign and the
    // separator. A longer field merely makes the string grow.
    qsizetype length = 16;
    for (const MessageField &field : m_fields)
        length += field.value.size() + 12;
    QString text;
    text.reserve(length);
    bool first = true;
    for (const MessageField &field : m_fields) {
        // Separators stand between fields, not after the last one.
        if (!first)
            text += FieldSeparator;
        first = false;
        text += QString::number(field.id);
        text += QLatin1Char('=');
        text += field.value;
    }
    // Server-sent types carry a code-unit sum of the text; the client never checks it.
    if (m_type == ocaAuthCode || m_type == ocaLogonRep || m_type == ocaPlatformVerRep) {
        // The sum covers the text built so far, without the separator and field 22 themselves. For
        // "1=2" it is 49 + 61 + 50 = 160. It goes into the output only, so m_fields stays as it
        // was and repeated calls give the same bytes.
        const int crc = TnBaseUtils::textCrc(text);
        text += FieldSeparator;
        text += QLatin1String("22=");
        text += QString::number(crc);
    }
    text += MessageTerminator;
    // Conversion comes last because the sum above is taken over UTF-16 units.
    return text.toUtf8();
}

bool TnMessage::parse(QStringView text, QString &errorText)
{
    // Takes a single message with its terminator already split off; a terminator left in place
    // would end up in the last value. After a failure the fields read before the bad one are still
    // in the list.
    clear();
    const qsizetype length = text.size();
    qsizetype pos = 0;
    bool anyPart = false;
    while (pos < length) {
        qsizetype end = text.indexOf(FieldSeparator, pos);
        if (end < 0)
            end = length;
        // Doubled, leading and trailing separators are skipped without an error.
        if (end == pos) {
            ++pos;
            continue;
        }
        anyPart = true;
        const QStringView part = text.mid(pos, end - pos);
        // Moves past the separator. For the last part this is one beyond the length, which ends
        // the loop.
        pos = end + 1;

        // The first equals sign divides the field, so later ones belong to the value: "58=a=b"
        // gives id 58 and value "a=b".
        const qsizetype sep = part.indexOf(QLatin1Char('='));
        // -1 means there is no equals sign, 0 that the id before it is empty.
        if (sep <= 0) {
            errorText = QStringLiteral("Error field. posSep=%1; data=%2").arg(sep).arg(part);
            return false;
        }
        bool ok = false;
        const int id = part.left(sep).toInt(&ok);
        if (!ok) {
            errorText = QStringLiteral("Error field type: ") + part.toString();
            return false;
        }
        const QStringView value = part.mid(sep + 1);
        // An unreadable number gives 0 here. If the field occurs twice, the later one sets m_type,
        // while the getters return the first.
        if (id == odfAction)
            m_type = value.toInt();
        else if (id == odfSendId)
            m_sendId = value.toInt();
        m_fields.append({id, value.toString()});
    }
    // Reached with nothing stored, when the text is empty or consists of separators alone.
    if (!anyPart) {
        errorText = QStringLiteral("Error FieldSeparate");
        return false;
    }
    return true;
}

bool TnMessage::parseUtf8(QByteArrayView text, QString &errorText)
{
    clear();
    const char *data = text.data();
    const qsizetype length = text.size();
    qsizetype pos = 0;
    bool anyPart = false;
    while (pos < length) {
        // Byte 0x01 does the job FieldSeparator has in parse. Bytes below 0x80 do not occur inside
        // a longer UTF-8 sequence, so cutting before decoding cannot split a character, and each
        // value is decoded just once.
        const void *hit = std::memchr(data + pos, 0x01, size_t(length - pos));
        const qsizetype end = hit ? static_cast<const char *>(hit) - data : length;
        if (end == pos) {
            ++pos;
            continue;
        }
        anyPart = true;
        const QByteArrayView part(data + pos, end - pos);
        pos = end + 1;

        const void *eq = std::memchr(part.data(), '=', size_t(part.size()));
        const qsizetype sep = eq ? static_cast<const char *>(eq) - part.data() : -1;
        bool ok = sep > 0;
        const int id = ok ? intOf(part.first(sep), &ok) : 0;
        // Hands the whole text to parse, which clears the fields gathered so far and starts again;
        // its result is the one returned.
        if (!ok) {
            // The text path words the error, positions in UTF-16 units.
            return parse(textOf(text), errorText);
        }
        const QByteArrayView value = part.sliced(sep + 1);
        if (id == odfAction)
            m_type = intOf(value, nullptr);
        else if (id == odfSendId)
            m_sendId = intOf(value, nullptr);
        // textOf keeps a byte-order mark at the start of a value, as decoding the message in one
        // go would for any value after the first characters.
        m_fields.append({id, textOf(value)});
    }
    if (!anyPart) {
        errorText = QStringLiteral("Error FieldSeparate");
        return false;
    }
    return true;
}

QList<QByteArrayView> TnMessage::splitFrameBytes(QByteArrayView bytes)
{
    // Converting the whole frame drops one byte-order mark at its start.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // The parts are views into the caller's bytes, not copies, so those bytes must stay alive and
    // unchanged while the list is in use.
    QList<QByteArrayView> parts;
    const char *data = bytes.data();
    const qsizetype length = bytes.size();
    qsizetype pos = 0;
    while (pos < length) {
        // Searches for the raw terminator byte, which like the field separator cannot be part of a
        // longer UTF-8 character.
        const void *hit = std::memchr(data + pos, 0x02, size_t(length - pos));
        const qsizetype end = hit ? static_cast<const char *>(hit) - data : length;
        // Empty stretches are left out: A, 02, 02, B yields the two parts A and B. Bytes after the
        // last terminator still form a part.
        if (end > pos)
            parts.append(QByteArrayView(data + pos, end - pos));
        pos = end + 1;
    }
    return parts;
}

QString TnMessage::partText(QByteArrayView part)
{
    // Gives a part the same text that parseUtf8 would work from, including any byte-order marks.
    return textOf(part);
}

QString TnMessage::toLogString() const
{
    QString text;
    bool first = true;
    for (const MessageField &field : m_fields) {
        if (!first)
            text += QLatin1Char('|');
        first = false;
        text += QString::number(field.id);
        text += QLatin1Char('=');
        // The new user password travels as the plain text of 355.
        if (isSecretField(field.id)
            || (m_type == ocaChangeUserPassword && field.id == ocfText))
            text += Mask;
        else if (m_type == ocaSetupGate && looksLikeJson(field.value))
            text += maskJsonSecrets(maskSetupGateSecrets(field.value));
        else if (looksLikeJson(field.value))
            text += maskJsonSecrets(field.value);
        else
            text += field.value;
    }
    return text;
}

QStringList TnMessage::splitFrameText(const QString &text)
{
    // The text counterpart of splitFrameBytes. SkipEmptyParts also drops the empty piece that
    // follows a final terminator.
    return text.split(MessageTerminator, Qt::SkipEmptyParts);
}

QString TnMessage::fieldTypeName(int id)
{
    // valueToKey gives null for a number the enum does not have, and the name then comes out as an
    // empty string.
    return QString::fromLatin1(QMetaEnum::fromType<FieldType>().valueToKey(id));
}

QString TnMessage::messageTypeName(int type)
{
    return QString::fromLatin1(QMetaEnum::fromType<MessageType>().valueToKey(type));
}
