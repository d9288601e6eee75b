// Saving, opening, finding and showing accounts on a document of 10,000
// accounts read from a file: the save step beside a plain C write of the same
// bytes, the Password Check's open to the painted window, one keystroke of
// incremental search (with the lookup it fires), the View All window opened
// and painted, and one header sort of its grid.
#include "MainFormView.h"
#include "common/BrowserLauncher.h"
#include "common/HelpLauncher.h"
#include "common/IncrementalSearchBox.h"
#include "common/Prompts.h"
#include "core/DocumentCodec.h"
#include "documents/DocumentCommands.h"
#include "frame/TMainForm.h"
#include "lookup/AccountLookup.h"
#include "lookup/SortGrid.h"
#include "lookup/TDynForm.h"
#include "settings/Settings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace {

// KM_BENCH_ACCOUNTS=100000 measures a very large document; 10,000 by default.
const int kAccounts =
    qEnvironmentVariableIsSet("KM_BENCH_ACCOUNTS") ? qEnvironmentVariableIntValue("KM_BENCH_ACCOUNTS") : 10000;

class NoBrowser : public BrowserLauncher {
public:
    bool IsBrowserFound() override { return false; }
    bool OpenAddress(const QString&) override { return false; }
};
class NoHelp : public HelpLauncher {
public:
    void OpenHelp(const QString&) override {}
};

// Names in a scrambled order so sorting has work to do; the one name that
// begins with "z" is the last, so a search for it walks the whole list.
AccountDocument MakeDocument()
{
    AccountDocument doc;
    doc.Reserve(kAccounts);
    QList<AccountEntry> entries;
    for (int i = 0; i < kAccounts; ++i) {
        const int k = (i * 7919) % kAccounts;
        const QByteArray n = QByteArray::number(k).rightJustified(6, '0');
        entries.append({(i == kAccounts - 1 ? "zulu " : "account ") + n, "user" + QByteArray::number((k * 31) % 997),
                        "pw" + n, "https://example.org/" + n, "note " + QByteArray::number(k % 1000)});
    }
    doc.ReplaceEntries(entries);
    return doc;
}

constexpr const char* kPassword = "bench-password";

// Answers the Password Check with the document's password, as a user would.
class BenchPrompts : public QtPrompts {
public:
    int exec(QDialog& dialog) override
    {
        if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"))) {
            edit->setText(QString::fromLatin1(kPassword));
            QMetaObject::invokeMethod(&dialog, "CloseQ");
            return dialog.result();
        }
        return QtPrompts::exec(dialog);
    }
};

struct World {
    QTemporaryDir dir;
    BenchPrompts prompts;
    NoHelp help;
    NoBrowser browser;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<TMainForm> form;

    World()
    {
        const QString path = dir.filePath("bench.kmd");
        const auto written = DocumentCodec::WriteDocumentFile(path, MakeDocument(), kPassword);
        if (!written.ok())
            std::fprintf(stderr, "cannot write: %s\n", qPrintable(written.message));
        auto read = DocumentCodec::ReadDocumentFile(path, kPassword);
        if (!read.ok() || read.document.EntryCount() != kAccounts)
            std::fprintf(stderr, "cannot read back the document\n");
        store = std::make_unique<SettingsStore>(MakeNativeSettingsBackend(dir.filePath("bench.conf")));
        form = std::make_unique<TMainForm>(prompts, *store, help, browser);
        form->Documents().Document() = read.document;
        form->Documents().Document().FileName = path;
        form->Documents().Document().DocumentPassword = kPassword;
        form->Options().CurrentSettings().BackupFolder = dir.filePath("backups");
        QDir().mkpath(form->Options().CurrentSettings().BackupFolder);
        form->Lookup().RefreshLookup();
        Ui(*form).Timer1->stop();
        form->show();
        (void)QTest::qWaitForWindowExposed(form.get());
        Ui(*form).Account->setFocus();
    }
};

World& TheWorld()
{
    static World* world = new World; // lives to the end of the run
    return *world;
}

// The floor of a durable save: the same bytes written with plain C calls to a
// new file, flushed, renamed over the old one and the folder flushed; with a
// backup (range 1), the same again in the backup folder.
bool FloorWrite(const QString& folder, const char* name, const QByteArray& bytes)
{
    const QByteArray dir = QFile::encodeName(folder);
    const QByteArray work = dir + "/." + name + ".work", target = dir + "/" + name;
    const int fd = ::open(work.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok && ::rename(work.constData(), target.constData()) == 0;
    const int d = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && d >= 0 && ::fsync(d) == 0;
    if (d >= 0)
        ::close(d);
    return ok;
}

void BM_SaveFloor(benchmark::State& state)
{
    World& w = TheWorld();
    const QByteArray bytes = DocumentCodec::EncodeDocument(w.form->Documents().Document(), kPassword).bytes;
    for (auto _ : state) {
        if (!FloorWrite(w.dir.path(), "floor.kmd", bytes)
            || (state.range(0) && !FloorWrite(w.form->Options().CurrentSettings().BackupFolder, "floor.kmd", bytes)))
            state.SkipWithError("cannot write");
    }
}
BENCHMARK(BM_SaveFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor with the document's encoding in front of it.
void BM_SaveFloorEncoded(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state) {
        const QByteArray bytes = DocumentCodec::EncodeDocument(w.form->Documents().Document(), kPassword).bytes;
        if (!FloorWrite(w.dir.path(), "floor.kmd", bytes)
            || (state.range(0) && !FloorWrite(w.form->Options().CurrentSettings().BackupFolder, "floor.kmd", bytes)))
            state.SkipWithError("cannot write");
    }
}
BENCHMARK(BM_SaveFloorEncoded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Save command's one step, from the change check to the backup; range 1
// with the backup.
void BM_Save(benchmark::State& state)
{
    World& w = TheWorld();
    w.form->Options().CurrentSettings().BackupFiles =
        state.range(0) ? Settings::BackupChoice::Always : Settings::BackupChoice::Never;
    for (auto _ : state)
        if (w.form->Documents().SaveWithPassword(kPassword, false) != SaveOutcome::Saved)
            state.SkipWithError("not saved");
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Password Check's read of the file to the main window painted with it.
void BM_Open(benchmark::State& state)
{
    World& w = TheWorld();
    const QString path = w.form->Documents().Document().FileName;
    for (auto _ : state) {
        if (!w.form->Documents().RunPasswordCheck(path))
            state.SkipWithError("not opened");
        w.form->repaint();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseRealTime();

// A keystroke to the window painted with its outcome.
void BM_SearchKeystrokePainted(benchmark::State& state)
{
    World& w = TheWorld();
    IncrementalSearchBox* box = Ui(*w.form).Account;
    for (auto _ : state) {
        QTest::keyClick(box, Qt::Key_Z);
        QApplication::processEvents(); // the paints it asked for
        state.PauseTiming();
        if (!box->currentText().startsWith(QLatin1String("zulu")))
            state.SkipWithError("no completion");
        QTest::keyClick(box, Qt::Key_Escape);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SearchKeystrokePainted)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state)
{
    World& w = TheWorld();
    IncrementalSearchBox* box = Ui(*w.form).Account;
    for (auto _ : state) {
        QTest::keyClick(box, Qt::Key_Z); // completes the last name and looks it up
        state.PauseTiming();
        if (!box->currentText().startsWith(QLatin1String("zulu")))
            state.SkipWithError("no completion");
        QTest::keyClick(box, Qt::Key_Escape);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_ViewAllOpen(benchmark::State& state)
{
    World& w = TheWorld();
    double heap = 0; // the heap the open window holds, in MB
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        TDynForm form(w.form->Documents().Document(), w.prompts, w.browser, w.form.get());
        form.SetUpViewAll();
        form.show();                           // fills the grid
        benchmark::DoNotOptimize(form.grab()); // and paints it once
        heap = (double(mallinfo2().uordblks) - double(before)) / 1e6;
        if (form.SortGrid1->RowCount() != kAccounts)
            state.SkipWithError("grid not filled");
    }
    state.counters["heap_MB"] = heap;
}
BENCHMARK(BM_ViewAllOpen)->Unit(benchmark::kMillisecond);

void BM_HeaderSort(benchmark::State& state)
{
    World& w = TheWorld();
    TDynForm form(w.form->Documents().Document(), w.prompts, w.browser, w.form.get());
    form.SetUpViewAll();
    form.show();
    const int column = int(state.range(0));
    bool ascending = true;
    for (auto _ : state) {
        form.SortGrid1->SortByColumn(column, ascending);
        ascending = !ascending;
    }
}
// 0: account names (text); 1: user names (text, many equal keys).
BENCHMARK(BM_HeaderSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HeaderSortNumbers(benchmark::State& state)
{
    World& w = TheWorld();
    TDynForm form(w.form->Documents().Document(), w.prompts, w.browser, w.form.get());
    form.SetUpViewAll();
    form.show();
    // A column that reads as numbers throughout.
    for (int r = 0; r < form.SortGrid1->RowCount(); ++r)
        form.SortGrid1->SetCell(r, 4, "  " + QString::number((r * 7919) % 100003));
    bool ascending = true;
    for (auto _ : state) {
        form.SortGrid1->SortByColumn(4, ascending);
        ascending = !ascending;
    }
}
BENCHMARK(BM_HeaderSortNumbers)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
