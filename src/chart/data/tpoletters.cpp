/*
 * Keeps a list of letters in one malloc block, laid out as size, capacity and then the letters,
 * with a null pointer for the empty list. Copies go through assign, which takes a block of the
 * exact size, while append alone leaves spare room.
 */
#include "chart/data/tpoletters.h"

#include <QDebug>

#include <algorithm>
#include <cstdlib>

TpoLetters::TpoLetters(std::initializer_list<qint32> letters)
{
    assign(letters.begin(), qsizetype(letters.size()));
}

TpoLetters::TpoLetters(const TpoLetters &other)
{
    assign(other.begin(), other.size());
}

TpoLetters &TpoLetters::operator=(const TpoLetters &other)
{
    // assign frees the old block before it reads the source, so a self-assignment would copy from
    // freed memory.
    if (this != &other)
        assign(other.begin(), other.size());
    return *this;
}

TpoLetters &TpoLetters::operator=(TpoLetters &&other) noexcept
{
    // The old block passes to other, whose destructor frees it.
    std::swap(d, other.d);
    return *this;
}

TpoLetters &TpoLetters::operator=(std::initializer_list<qint32> letters)
{
    assign(letters.begin(), qsizetype(letters.size()));
    return *this;
}

bool TpoLetters::contains(qint32 letter) const
{
    return std::find(begin(), end(), letter) != end();
}

void TpoLetters::append(qint32 letter)
{
    const qint32 n = d ? d[kSize] : 0;
    if (!d || n == d[kCapacity]) {
        // Room goes 4, 8, 16 from empty; a copied list of 5 is full and grows to 10. For a null d,
        // realloc acts as malloc.
        const qint32 room = n < 4 ? 4 : n * 2;
        void *grown = std::realloc(d, size_t(kHeader + room) * sizeof(qint32));
        Q_CHECK_PTR(grown);
        d = static_cast<qint32 *>(grown);
        d[kCapacity] = room;
    }
    d[kHeader + n] = letter;
    d[kSize] = n + 1;
}

void TpoLetters::clear()
{
    std::free(d);
    d = nullptr;
}

void TpoLetters::assign(const qint32 *from, qsizetype count)
{
    // from must not point into this list's own block, which is freed here.
    clear();
    if (count == 0)
        return;
    d = static_cast<qint32 *>(std::malloc(size_t(kHeader + count) * sizeof(qint32)));
    Q_CHECK_PTR(d);
    d[kSize] = qint32(count);
    d[kCapacity] = qint32(count);
    std::copy(from, from + count, d + kHeader);
}

bool operator==(const TpoLetters &a, const TpoLetters &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool operator==(const TpoLetters &a, const QList<qint32> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

QDebug operator<<(QDebug debug, const TpoLetters &letters)
{
    return debug << letters.toList();
}
