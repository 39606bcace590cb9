/*
 * Deep-copies the keys and allocates their storage on the first non-zero write.
 */
#include "chart/data/cellkeys.h"

#include <algorithm>

const qint64 CellKeys::kZeros[kCount] = {};

CellKeys::CellKeys(const CellKeys &other)
    : d(other.d ? new qint64[kStored] : nullptr)
{
    if (d)
        std::copy(other.d, other.d + kStored, d);
}

CellKeys &CellKeys::operator=(const CellKeys &other)
{
    // The temporary receives the old storage through the swapping move assignment and frees it on
    // destruction.
    if (this != &other)
        *this = CellKeys(other);
    return *this;
}

CellKeys &CellKeys::operator=(CellKeys &&other) noexcept
{
    std::swap(d, other.d);
    return *this;
}

void CellKeys::set(int i, qint64 key)
{
    Q_ASSERT(i >= 0 && i < kStored);
    if (!d) {
        if (key == 0)
            return;
        // The parentheses zero the array, so unwritten slots still read 0.
        d = new qint64[kStored]();
    }
    d[i] = key;
}
