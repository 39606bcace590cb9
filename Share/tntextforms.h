#ifndef TNTEXTFORMS_H
#define TNTEXTFORMS_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text conversions of the cipher text forms, each giving exactly what the Qt routine named
// beside it gives, in one pass and without intermediate copies. Large buffers are asked for
// on huge pages where the system offers them: first touching a fresh multi-megabyte buffer
// page by page costs more than the conversion itself.
namespace TnTextForms {

// Uninitialized buffers of n bytes or n UTF-16 units.
QByteArray bytes(qsizetype n);
QString string(qsizetype n);

// As QString::toUtf8. With head, the bytes start after `head` bytes left free; with spare,
// the buffer has room for that many more bytes at the end.
QByteArray toUtf8(QStringView text, qsizetype head = 0, qsizetype spare = 0);
// As QString::fromUtf8.
QString fromUtf8(QByteArrayView utf8);
// As QString::fromLatin1(bytes.toBase64()).
QString toBase64Text(QByteArrayView bytes);
// As QByteArray::fromBase64(text.toLatin1()): characters outside the alphabet are skipped.
QByteArray fromBase64Text(QStringView text);

// True when every byte is below 0x80.
bool isAscii(const char *data, qsizetype n);
// Widens n ASCII bytes lying at data + n into the n UTF-16 units at data; the ranges overlap.
void widenUpperHalf(char16_t *data, qsizetype n);

} // namespace TnTextForms

#endif // TNTEXTFORMS_H
