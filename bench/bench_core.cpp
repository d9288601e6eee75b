// Codec, sorting, lookup and generator timings. Run: build/bench/bench_core
#include "core/AccountDocument.h"
#include "core/ConflictCopies.h"
#include "core/DocumentCodec.h"
#include "core/DocumentFileOps.h"
#include "core/DocumentSorting.h"
#include "core/PasswordGenerator.h"
#include "core/SealedFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <dirent.h>
#include <vector>

namespace {

// Entries shaped like real ones: short names, a URL, a sentence of notes.
AccountDocument MakeDocument(int n)
{
    AccountDocument doc;
    doc.Reserve(n);
    for (int i = 0; i < n; ++i) {
        // The unsigned product wraps at 2^32 before the remainder is taken, so the numbers jump
        // about instead of rising with i: i = 0, 1, 2 give 0, 427799, 901187. The sorts therefore
        // get a list that is not already in order. The same i gives the same text in each call, so
        // documents of equal n hold equal entries.
        const QByteArray k = QByteArray::number((i * 2654435761u) % 1000003u);
        doc.AddEntry({"account " + k, "user" + QByteArray::number(i % 977), "pw-" + k + "-Xy7",
                      "https://www.example" + k + ".com/login", "notes about account " + k});
    }
    return doc;
}

QTemporaryDir& Dir()
{
    // Made on the first call and shared by the benchmarks that call Dir(). Being static, it lives
    // until the program exits, and its destructor then removes the folder with the files in it.
    static QTemporaryDir dir;
    return dir;
}

QString WrittenFile(int n)
{
    const QString path = Dir().filePath(QStringLiteral("doc%1.kmd").arg(n));
    // The benchmark library may enter one function several times while it settles the iteration
    // count, and several benchmarks ask for the same n. The first call writes the file and later
    // ones reuse it, so the files benchmarks write in their loops need names of their own.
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
    // The path stays the same, so the first round creates the file and later rounds write over an
    // existing one.
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentCodec::WriteDocumentFile(path, doc, "bench password"));
    // The size comes from the shared file of the same entries and password. FileSize may have to
    // write that file first, which is harmless here because the timed loop has ended.
    state.SetBytesProcessed(state.iterations() * FileSize(n));
}

void BM_Read(benchmark::State& state)
{
    const int n = int(state.range(0));
    // Taken before the loop, so that writing the file, if it is not there yet, stays out of the
    // read time.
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
    // No file is written in the loop, yet the rate uses the file's size, so it can be set beside
    // BM_Memcpy, which copies the same number of bytes.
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

// The algorithm is not a range argument: BENCHMARK_CAPTURE binds it at registration, and its label
// becomes part of the reported name, as in BM_HashQt/sha256/100000.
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
    // Filling both buffers here touches their memory before the clock starts, so first-use page
    // faults do not count as copying.
    std::vector<char> from(size, 'x'), to(size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        // Nothing here reads the copied bytes; this tells the compiler that memory may be read at
        // this point.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * qint64(size));
}

void BM_SortbyAccount(benchmark::State& state)
{
    const AccountDocument original = MakeDocument(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // The sort works in place, so each round needs the unsorted order again; without a new
        // copy, the second round would sort a sorted list. The copy is made with the clock
        // stopped, but doc is destroyed at the end of the round with the clock running.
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
    // A search from the front passes the other entries before the last one. In upper case the name
    // differs from the stored "account ..." byte for byte, so only a comparison that ignores case
    // can match it. last() needs at least one account, so the range must be above 0.
    const QByteArray wanted = doc.Accounts().last().toUpper();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.FindAccount(wanted));
}

// The same walk over a document read from its file, laid out in memory as an opened one.
void BM_FindAccountLastRead(benchmark::State& state)
{
    const int n = int(state.range(0));
    // The file is opened once, untimed, and read keeps the document alive for the whole loop.
    const auto read = DocumentCodec::ReadDocumentFile(WrittenFile(n), "bench password");
    const QByteArray wanted = read.document.Accounts().last().toUpper();
    for (auto _ : state)
        benchmark::DoNotOptimize(read.document.FindAccount(wanted));
}

// Sealed documents: the save with a key derived ahead (the window's case),
// the save that derives its own, the open (one derivation), and scrypt alone
// at each work factor near age's default.
QString SealedPath(int n)
{
    const QString path = Dir().filePath(QStringLiteral("doc%1.kmd.age").arg(n));
    if (!QFile::exists(path))
        DocumentCodec::WriteDocumentFile(path, MakeDocument(n), "bench password");
    return path;
}

void BM_WriteSealedKeyAhead(benchmark::State& state)
{
    const int n = int(state.range(0));
    // The second number of each Args pair: {100, 18} means 100 accounts at work factor 18.
    const int workFactor = int(state.range(1));
    const AccountDocument doc = MakeDocument(n);
    const QString path = Dir().filePath(QStringLiteral("ws%1.kmd.age").arg(n));
    for (auto _ : state) {
        state.PauseTiming();
        // A key serves one round only, so it is derived again each time, with the clock stopped to
        // leave just the save in the result.
        SealedFile::SealKey key = SealedFile::SealKey::Derive("bench password", workFactor);
        state.ResumeTiming();
        benchmark::DoNotOptimize(DocumentCodec::WriteDocumentFile(path, doc, "bench password", nullptr, {}, &key));
    }
}

void BM_WriteSealedDeriving(benchmark::State& state)
{
    const int n = int(state.range(0));
    const AccountDocument doc = MakeDocument(n);
    const QString path = Dir().filePath(QStringLiteral("wd%1.kmd.age").arg(n));
    // The call leaves out the key that BM_WriteSealedKeyAhead passes, so the derivation falls
    // inside the timed part.
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentCodec::WriteDocumentFile(path, doc, "bench password"));
}

void BM_ReadSealed(benchmark::State& state)
{
    const QString path = SealedPath(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentCodec::ReadDocumentFile(path, "bench password"));
}

void BM_SealOnly(benchmark::State& state)
{
    const QByteArray plain = DocumentCodec::EncodeDocument(MakeDocument(int(state.range(0))), "bench password").bytes;
    for (auto _ : state) {
        state.PauseTiming();
        // Seal takes the key by move, so the next round cannot use it again. The lowest work
        // factor used here keeps the untimed part of each round short.
        SealedFile::SealKey key = SealedFile::SealKey::Derive("bench password", 1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(SealedFile::Seal(plain, std::move(key)));
    }
}

void BM_Scrypt(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SealedFile::SealKey::Derive("bench password", int(state.range(0))));
}

// Each round derives a key untimed: a fixed count keeps the run short.
// Work factor 18 as written, and 1: the cipher's cost without scrypt's 256 MiB
// going through the caches just before.
BENCHMARK(BM_WriteSealedKeyAhead)->Args({100, 18})->Args({100, 1})->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSealedDeriving)->Arg(100)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSealed)->Arg(100)->Iterations(5)->Unit(benchmark::kMillisecond);
// No fixed iteration count is needed: the library chooses one from the timed sealing, and the
// untimed derivation at work factor 1 costs little.
BENCHMARK(BM_SealOnly)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
// Runs 16, 17, 18, 19 and 20. Each step doubles scrypt's memory and work: from the 256 MiB at 18,
// that is 64 MiB at 16 and 1 GiB at 20.
BENCHMARK(BM_Scrypt)->DenseRange(16, 20)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Generate99(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordGenerator::Generate(99, true, CapsMode::Mix, true));
}

} // namespace

// Costs paid once per file weigh most at 100 accounts, costs per entry at 100000. BM_Memcpy has
// the same two sizes, so its rows pair with these.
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
// The folder watch's look at a sync folder of n other files and the document:
// its conflict copies, and whether the document changed (its entry only, as
// once the document's times lie in the past). The floor: the folder's names
// read with readdir.
struct SyncFolder {
    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared after it: members are set up in the order of
    // declaration.
    QString document = dir.filePath("hundred.kmd");
    explicit SyncFolder(int n)
    {
        // Opening for writing creates an empty file, and the temporary QFile closes it at the end
        // of the statement. For n = 1000 the names run from photo0000.jpg to photo0999.jpg; for n
        // = 0 there are no photos.
        for (int i = 0; i < n; ++i)
            QFile(dir.filePath(QStringLiteral("photo%1.jpg").arg(i, 4, 10, QLatin1Char('0'))))
                .open(QIODevice::WriteOnly);
        DocumentCodec::WriteDocumentFile(document, MakeDocument(100), "pw");
    }
};

void BM_FolderListFloor(benchmark::State& state)
{
    SyncFolder folder(int(state.range(0)));
    // Kept in a variable because opendir gets a pointer into these bytes in each round.
    const QByteArray path = QFile::encodeName(folder.dir.path());
    for (auto _ : state) {
        // Opened anew each round, so the floor includes opening and closing the folder. With 1000
        // photos, the document, "." and ".." the count is at least 1003.
        DIR* d = ::opendir(path.constData());
        int names = 0;
        while (const dirent* e = ::readdir(d))
            names += e->d_name[0] != 0;
        ::closedir(d);
        benchmark::DoNotOptimize(names);
    }
}

void BM_FindConflictCopies(benchmark::State& state)
{
    SyncFolder folder(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FindConflictCopies(folder.document));
}

// The clock ten seconds ahead: the document's entry is trusted at once.
class SettledOps : public DocumentFileOps {
public:
    // Nanoseconds: 10 * 1000000000 would overflow a 32-bit int, hence the qint64. The offset is
    // added to the real clock, so time still advances.
    qint64 ClockNow() override { return DocumentFileOps::ClockNow() + qint64(10) * 1000000000; }
};

void BM_ChangedSinceEntry(benchmark::State& state)
{
    SyncFolder folder(0);
    SettledOps ops;
    // Taken by the same ops whose clock runs ahead. The document is not written again afterwards,
    // so each round times the answer for an unchanged file.
    const FileSnapshot known = ops.Snapshot(folder.document);
    for (auto _ : state)
        benchmark::DoNotOptimize(ops.ChangedSince(known));
}

void BM_ChangedSinceBytes(benchmark::State& state)
{
    SyncFolder folder(0);
    DocumentFileOps ops;
    // The loop uses only the path from this snapshot; the empty byte array plays no part in the
    // timing. Unlike BM_ChangedSinceEntry, ops here keeps the real clock.
    const FileSnapshot known = FileSnapshot::Of(folder.document, QByteArray());
    for (auto _ : state)
        benchmark::DoNotOptimize(ops.Snapshot(known.path));
}

BENCHMARK(BM_FolderListFloor)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindConflictCopies)->Arg(1000)->Unit(benchmark::kMicrosecond);
// Registered without Arg, as the function fixes its own folder and never asks for state.range.
BENCHMARK(BM_ChangedSinceEntry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangedSinceBytes)->Unit(benchmark::kMicrosecond);
// Defines main, so it has to stand outside the unnamed namespace. The registrations above are
// static objects, set up before main runs them.
BENCHMARK_MAIN();
