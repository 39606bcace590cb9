#ifndef CELLKEYS_H
#define CELLKEYS_H

#include <QtGlobal>

#include <utility>

// The limit keys of one cell by the CellKey indexes, 0 for none, and one mark beside them
// (the cell's reverse counter). Few cells ever match a limit or carry a mark, so both take
// storage only once one of them is written non-zero: until then they are one null
// pointer, which keeps the cells small for the builders that move them.
class CellKeys
{
public:
    static constexpr int kCount = 5;

    // One writable key. Writing 0 to keys without storage leaves them without.
    class Slot
    {
    public:
        Slot(CellKeys &keys, int index) : keys(keys), index(index) {}
        Slot(const Slot &) = default;
        operator qint64() const { return std::as_const(keys)[index]; }
        Slot &operator=(qint64 key)
        {
            keys.set(index, key);
            return *this;
        }
        Slot &operator=(const Slot &other) { return *this = qint64(other); }

    private:
        CellKeys &keys;
        int index;
    };

    CellKeys() = default;
    CellKeys(const CellKeys &other);
    CellKeys(CellKeys &&other) noexcept : d(other.d) { other.d = nullptr; }
    CellKeys &operator=(const CellKeys &other);
    CellKeys &operator=(CellKeys &&other) noexcept;
    ~CellKeys() { delete[] d; }

    qint64 operator[](int i) const { return d ? d[i] : 0; }
    Slot operator[](int i) { return Slot(*this, i); }
    void set(int i, qint64 key);
    // The mark, stored after the keys; none of the readers that walk the keys sees it.
    quint8 mark() const { return d ? quint8(d[kCount]) : 0; }
    void setMark(quint8 mark) { set(kCount, mark); }

    // The five keys in order (all 0 while none was written), for the readers that walk
    // them or index a pointer.
    const qint64 *begin() const { return d ? d : kZeros; }
    const qint64 *end() const { return begin() + kCount; }
    operator const qint64 *() const { return begin(); }
    // The storage, null while no key nor the mark was written non-zero: a writer that
    // mostly leaves every key 0 works on zeros of its own where this is null, and sets what
    // it gives.
    qint64 *data() { return d; }

private:
    // The keys, then the mark.
    static constexpr int kStored = kCount + 1;
    qint64 *d = nullptr;
    static const qint64 kZeros[kCount];
};

// Owns its storage through a plain pointer: its bytes move as they are.
Q_DECLARE_TYPEINFO(CellKeys, Q_RELOCATABLE_TYPE);

#endif // CELLKEYS_H
