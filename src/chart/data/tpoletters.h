#ifndef TPOLETTERS_H
#define TPOLETTERS_H

#include <QList>
#include <QtGlobal>

#include <cstdlib>
#include <initializer_list>

class QDebug;

// The TPO letters of one cell: letter indexes, or (day marker, letter) pairs on week bars.
// Only TPO charts write them, so the list is one pointer wide and holds no storage while
// empty; a copy is deep.
class TpoLetters
{
public:
    TpoLetters() = default;
    TpoLetters(std::initializer_list<qint32> letters);
    TpoLetters(const TpoLetters &other);
    TpoLetters(TpoLetters &&other) noexcept : d(other.d) { other.d = nullptr; }
    TpoLetters &operator=(const TpoLetters &other);
    TpoLetters &operator=(TpoLetters &&other) noexcept;
    TpoLetters &operator=(std::initializer_list<qint32> letters);
    ~TpoLetters()
    {
        if (d)
            std::free(d);
    }

    qsizetype size() const { return d ? d[kSize] : 0; }
    bool isEmpty() const { return size() == 0; }
    const qint32 *begin() const { return d ? d + kHeader : nullptr; }
    const qint32 *end() const { return begin() + size(); }
    qint32 at(qsizetype i) const
    {
        Q_ASSERT(i >= 0 && i < size());
        return d[kHeader + i];
    }
    qint32 operator[](qsizetype i) const { return at(i); }
    qint32 constLast() const { return at(size() - 1); }
    bool contains(qint32 letter) const;
    void append(qint32 letter);
    void clear();
    QList<qint32> toList() const { return QList<qint32>(begin(), end()); }

    friend bool operator==(const TpoLetters &a, const TpoLetters &b);
    friend bool operator!=(const TpoLetters &a, const TpoLetters &b) { return !(a == b); }
    friend bool operator==(const TpoLetters &a, const QList<qint32> &b);
    friend bool operator==(const QList<qint32> &a, const TpoLetters &b) { return b == a; }
    friend bool operator!=(const TpoLetters &a, const QList<qint32> &b) { return !(a == b); }
    friend bool operator!=(const QList<qint32> &a, const TpoLetters &b) { return !(b == a); }

private:
    // d[kSize] letters of d[kCapacity] room follow the header.
    enum { kSize = 0, kCapacity = 1, kHeader = 2 };
    void assign(const qint32 *from, qsizetype count);

    qint32 *d = nullptr;
};

// Owns its storage through a plain pointer: its bytes move as they are.
Q_DECLARE_TYPEINFO(TpoLetters, Q_RELOCATABLE_TYPE);

QDebug operator<<(QDebug debug, const TpoLetters &letters);

#endif // TPOLETTERS_H
