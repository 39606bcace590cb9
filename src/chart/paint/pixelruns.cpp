/*
 * Blends runs of pixels onto the rows of a 32-bit image: an opaque run is filled with its one
 * colour, the others are laid source-over from a shared pixel array. On x86-64 with GCC-style
 * compilers this uses AVX2, enabled per function, and wide() starts out as whether the processor
 * has it. blendWide() does not check that itself, so wide() has to be consulted first.
 */
#include "chart/paint/pixelruns.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace ChartPaint {

#if defined(__x86_64__) && defined(__GNUC__)
namespace {
// The arithmetic of the narrow blend, eight pixels at once.
__attribute__((target("avx2"))) inline __m256i mul8(__m256i x, __m256i f)
{
    // Divides by 255 with rounding: 200 * 128 = 25600, plus 100 plus 128 is 25828, and the shift
    // gives 100. The largest sum, 65025 + 254 + 128, still fits 16 unsigned bits.
    __m256i t = _mm256_mullo_epi16(x, f);
    t = _mm256_add_epi16(t, _mm256_add_epi16(_mm256_srli_epi16(t, 8), _mm256_set1_epi16(0x80)));
    return _mm256_srli_epi16(t, 8);
}

__attribute__((target("avx2"))) inline void blend8(const QRgb *src, QRgb *dst)
{
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(dst));
    const __m256i zero = _mm256_setzero_si256();
    __m256i a = _mm256_srli_epi32(s, 24);
    // Puts 255 minus alpha in both halves of each pixel; the unpacking below doubles it again, one
    // factor per channel.
    a = _mm256_sub_epi16(_mm256_set1_epi16(255), _mm256_or_si256(a, _mm256_slli_epi32(a, 16)));
    const __m256i lo = mul8(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi32(a, a));
    const __m256i hi = mul8(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi32(a, a));
    // The 32-bit add carries nothing between channels only while the source is premultiplied, no
    // channel above its alpha.
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst),
                        _mm256_add_epi32(s, _mm256_packus_epi16(lo, hi)));
}

__attribute__((target("avx2"))) inline __m128i mul4(__m128i x, __m128i f)
{
    __m128i t = _mm_mullo_epi16(x, f);
    t = _mm_add_epi16(t, _mm_add_epi16(_mm_srli_epi16(t, 8), _mm_set1_epi16(0x80)));
    return _mm_srli_epi16(t, 8);
}

__attribute__((target("avx2"))) inline void blend4(const QRgb *src, QRgb *dst)
{
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst));
    const __m128i zero = _mm_setzero_si128();
    __m128i a = _mm_srli_epi32(s, 24);
    a = _mm_sub_epi16(_mm_set1_epi16(255), _mm_or_si128(a, _mm_slli_epi32(a, 16)));
    const __m128i lo = mul4(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(a, a));
    const __m128i hi = mul4(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(a, a));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_add_epi32(s, _mm_packus_epi16(lo, hi)));
}

__attribute__((target("avx2"))) void blendWideAvx2(const QList<PixelRuns::Run> &runs,
                                                   const QRgb *pixels, uchar *origin,
                                                   qsizetype stride)
{
    for (const PixelRuns::Run &run : runs) {
        auto *dst = reinterpret_cast<QRgb *>(origin + qsizetype(run.y) * stride) + run.x;
        const int n = run.length;
        int k = 0;
        if (run.opaque) {
            // Runs of one colour are four pixels or more; the last group again overlaps.
            if (n >= 8) {
                const __m256i v = _mm256_set1_epi32(int(run.rgb));
                for (; k + 8 <= n; k += 8)
                    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + k), v);
                if (k < n)
                    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + n - 8), v);
            } else if (n >= 4) {
                // For 4 to 7 pixels two stores cover the run: with n = 5, pixels 0 to 3, then 1 to
                // 4.
                const __m128i v = _mm_set1_epi32(int(run.rgb));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), v);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + n - 4), v);
            } else {
                for (; k < n; ++k)
                    dst[k] = run.rgb;
            }
            continue;
        }
        const QRgb *src = pixels + run.first;
        // Blending twice would change the result, so the length is rounded up instead of
        // overlapping: 5 becomes 8. The extra source pixels must be readable and zero, which
        // leaves the destination's value as it was, and the row needs room for them.
        const int padded = (n + 3) & ~3;
        for (; k + 8 <= padded; k += 8)
            blend8(src + k, dst + k);
        // At most one group of four remains after the eights.
        if (k < padded)
            blend4(src + k, dst + k);
    }
}

bool hasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}
} // namespace

bool &PixelRuns::wide()
{
    static bool on = hasAvx2();
    return on;
}

void PixelRuns::blendWide(uchar *origin, qsizetype stride) const
{
    blendWideAvx2(mRuns, mPixels.constData(), origin, stride);
}
#else
bool &PixelRuns::wide()
{
    static bool on = false;
    return on;
}

// Draws nothing, so runs are lost if wide() is switched on in this build.
void PixelRuns::blendWide(uchar *, qsizetype) const {}
#endif

} // namespace ChartPaint
