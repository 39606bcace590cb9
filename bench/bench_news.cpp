// System News: the rebuild of one news text of about 1 MB for styled text, over texts of
// mixed tags, tags beside lone surrogates, tags never ended, and texts that are nearly all
// "<" or spaces.
#include "module/alertnews/systemnews.h"

#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype Size = 1 << 20;

QString newsOf(int shape)
{
    QString piece;
    switch (shape) {
    case 0:
        piece = QStringLiteral("<b>Holiday</b> trading <a href=\"https://x.example/h\">hours</a>"
                               " <font color=\"red\">CME</font> 5 < 6 <img src='p.png'> <br/>\n");
        break;
    case 1:
        piece = QStringLiteral("<i>x</i> ") + QChar(0xD800) + QStringLiteral(" <u>y</u> ")
                + QChar(0xDC00) + QStringLiteral(" <script> ");
        break;
    case 2:
        piece = QStringLiteral("<");
        break;
    case 3:
        // Tags begun and never ended.
        piece = QStringLiteral("<font color=#ff size='3' <a href=\"x <img src=y ");
        break;
    default:
        // One "<" and then spaces to the end.
        return QStringLiteral("<") + QString(Size - 1, QLatin1Char(' '));
    }
    QString text;
    text.reserve(Size + piece.size());
    while (text.size() < Size)
        text += piece;
    return text;
}

void BM_newsText(benchmark::State &state)
{
    const QJsonObject item{{QStringLiteral("cdate"), QStringLiteral("28.12.2026")},
                           {QStringLiteral("text"), newsOf(int(state.range(0)))}};
    for (auto _ : state)
        benchmark::DoNotOptimize(SystemNews::newsText(item));
    state.SetBytesProcessed(state.iterations() * Size * qsizetype(sizeof(QChar)));
}
// Mixed tags, lone surrogates, all "<", unended tags, a "<" and spaces.
BENCHMARK(BM_newsText)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
