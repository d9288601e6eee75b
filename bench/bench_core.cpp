// Codec, sorting, lookup and generator timings. Run: build/bench/bench_core
#include "core/AccountDocument.h"
#include "core/DocumentCodec.h"
#include "core/DocumentFileOps.h"
#include "core/DocumentSorting.h"
#include "core/PasswordGenerator.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Entries shaped like real ones: short names, a URL, a sentence of notes.
AccountDocument MakeDocument(int n)
{
    AccountDocument doc;
    doc.Reserve(n);
    for (int i = 0; i < n; ++i) {
        const QByteArray k = QByteArray::number((i * 2654435761u) % 1000003u);
        doc.AddEntry({"account " + k, "user" + QByteArray::number(i % 977), "pw-" + k + "-Xy7",
                      "https://www.example" + k + ".com/login", "notes about account " + k});
    }
    return doc;
}

QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

QString WrittenFile(int n)
{
    const QString path = Dir().filePath(QStringLiteral("doc%1.kmd").arg(n));
    if (!QFile::exists(path))
        DocumentCodec::WriteDocumentFile(path, MakeDocument(n), "bench password");
    return path;
}

qint64 FileSize(int n) { return QFile(WrittenFile(n)).size(); }

void BM_Write(benchmark::State& state)
{
    const int n = int(state.range(0));
    const AccountDocument doc = MakeDocument(n);
    const QString path = Dir().filePath(QStringLiteral("w%1.kmd").arg(n));
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentCodec::WriteDocumentFile(path, doc, "bench password"));
    state.SetBytesProcessed(state.iterations() * FileSize(n));
}

void BM_Read(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString path = WrittenFile(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentCodec::ReadDocumentFile(path, "bench password"));
    state.SetBytesProcessed(state.iterations() * FileSize(n));
}

// The codec alone, without the file system: what the ratio to memcpy is about.
void BM_Encode(benchmark::State& state)
{
    const int n = int(state.range(0));
    const AccountDocument doc = MakeDocument(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentCodec::EncodeDocument(doc, "bench password"));
    state.SetBytesProcessed(state.iterations() * FileSize(n));
}

// The change guard's digest of a whole file, against Qt's SHA-256 and its
// keyed hash (qHash, which the guard used before).
void BM_HashGuard(benchmark::State& state)
{
    QFile f(WrittenFile(int(state.range(0))));
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(GuardDigest(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_HashQt(benchmark::State& state, QCryptographicHash::Algorithm algorithm)
{
    QFile f(WrittenFile(int(state.range(0))));
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(QCryptographicHash::hash(bytes, algorithm));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
void BM_HashQHash(benchmark::State& state)
{
    QFile f(WrittenFile(int(state.range(0))));
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(qHash(QByteArrayView(bytes), size_t(0x9e3779b97f4a7c15ull)));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_HashGuard)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashQHash)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HashQt, sha256, QCryptographicHash::Sha256)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state)
{
    const int n = int(state.range(0));
    QFile f(WrittenFile(n));
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentCodec::DecodeDocument(bytes, "bench password"));
    state.SetBytesProcessed(state.iterations() * FileSize(n));
}

// The yardstick: copying as many bytes as the document file holds.
void BM_Memcpy(benchmark::State& state)
{
    const auto size = size_t(FileSize(int(state.range(0))));
    std::vector<char> from(size, 'x'), to(size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * qint64(size));
}

void BM_SortbyAccount(benchmark::State& state)
{
    const AccountDocument original = MakeDocument(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        AccountDocument doc = original;
        state.ResumeTiming();
        DocumentSorting::SortbyAccount(doc);
    }
}

void BM_SortbyName(benchmark::State& state)
{
    const AccountDocument original = MakeDocument(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        AccountDocument doc = original;
        state.ResumeTiming();
        DocumentSorting::SortbyName(doc);
    }
}

void BM_FindAccountLast(benchmark::State& state)
{
    const AccountDocument doc = MakeDocument(int(state.range(0)));
    const QByteArray wanted = doc.Accounts().last().toUpper();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.FindAccount(wanted));
}

// The same walk over a document read from its file, laid out in memory as an opened one.
void BM_FindAccountLastRead(benchmark::State& state)
{
    const int n = int(state.range(0));
    const auto read = DocumentCodec::ReadDocumentFile(WrittenFile(n), "bench password");
    const QByteArray wanted = read.document.Accounts().last().toUpper();
    for (auto _ : state)
        benchmark::DoNotOptimize(read.document.FindAccount(wanted));
}

void BM_Generate99(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordGenerator::Generate(99, true, CapsMode::Mix, true));
}

} // namespace

BENCHMARK(BM_Write)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Read)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortbyAccount)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortbyName)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAccountLast)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAccountLastRead)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generate99)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
