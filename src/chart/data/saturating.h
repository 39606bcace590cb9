#ifndef SATURATING_H
#define SATURATING_H

#include <limits>
#include <type_traits>

// Sums and sizes of the volumes, counts and deltas a bar gathers from outside records:
// a value past its type's range stops at the range's end instead of wrapping round.
namespace saturating {

// The size of a value; the type's lowest value, which has no negation, counts as its highest.
// Taken from the sign bit, not a branch on it: the folds ask for deltas of either sign at
// random.
template<typename T>
constexpr T magnitude(T v)
{
    static_assert(std::is_signed_v<T>, "signed values only");
    using U = std::make_unsigned_t<T>;
    constexpr int kTop = std::numeric_limits<U>::digits - 1;
    const U sign = U(U(0) - U(U(v) >> kTop));
    const U size = U(U(U(v) ^ sign) - sign);
    // Only the lowest value's size, 2^kTop, has the top bit: it drops to the highest.
    return T(U(size - U(size >> kTop)));
}

// The exact size of a value, in its unsigned type: the lowest value's, 2^(bits - 1), lies
// above the highest value's. As cheap as a plain absolute value.
template<typename T>
constexpr std::make_unsigned_t<T> exactSize(T v)
{
    static_assert(std::is_signed_v<T>, "signed values only");
    using U = std::make_unsigned_t<T>;
    return v < 0 ? U(U(0) - U(v)) : U(v);
}

// acc += v, held at acc's type's lowest or highest value.
template<typename T, typename U>
constexpr void add(T &acc, U v)
{
    static_assert(std::is_integral_v<T> && std::is_integral_v<U>, "integer sums only");
    T sum;
    if (!__builtin_add_overflow(acc, v, &sum))
        acc = sum;
    else
        acc = v < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

} // namespace saturating

#endif // SATURATING_H
