// The export writers on a 100-account document, without the process around them.
// Run: build/bench/kmtool/bench_export (bench/kmtool/run_export.sh times the whole command).
#include "cli/Csv.h"
#include "cli/KeePassXml.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

namespace {

// Fields of every-day lengths, with text beyond ASCII and XML's special characters.
QList<QStringList> Records(int n)
{
    QList<QStringList> records;
    for (int i = 1; i <= n; ++i) {
        const QString k = QString::number(i);
        records.append({"Account " + k + QString::fromUtf8(" caf\xc3\xa9"), "user" + k + "@mail.example",
                        "pW-" + k + QString::fromUtf8("-\xe2\x82\xac-x9Q&<>"), "https://site" + k + ".example/login",
                        "notes on account " + k + ": \"kept\" since 2003"});
    }
    return records;
}

void BM_KeePassXml(benchmark::State& state)
{
    const QList<QStringList> records = Records(int(state.range(0)));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state)
        benchmark::DoNotOptimize(KeePassXml::Write(QStringLiteral("hundred.kmd"), records, now));
}
BENCHMARK(BM_KeePassXml)->Arg(100)->Unit(benchmark::kMicrosecond);

// The CSV export of the same records, for scale.
void BM_Csv(benchmark::State& state)
{
    const QList<QStringList> records = Records(int(state.range(0)));
    for (auto _ : state) {
        QString out;
        for (const QStringList& r : records)
            out += Csv::FormatRow(r);
        benchmark::DoNotOptimize(out.toUtf8());
    }
}
BENCHMARK(BM_Csv)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
