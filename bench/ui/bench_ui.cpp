// Finding and showing accounts on a document of 10,000 accounts read from a
// file: one keystroke of incremental search (with the lookup it fires), the
// View All window opened and painted, and one header sort of its grid.
#include "DocumentCodec.h"
#include "MainFormView.h"
#include "Settings.h"
#include "common/BrowserLauncher.h"
#include "common/HelpLauncher.h"
#include "common/IncrementalSearchBox.h"
#include "common/Prompts.h"
#include "frame/TMainForm.h"
#include "lookup/AccountLookup.h"
#include "lookup/SortGrid.h"
#include "lookup/TDynForm.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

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

struct World {
    QTemporaryDir dir;
    QtPrompts prompts;
    NoHelp help;
    NoBrowser browser;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<TMainForm> form;

    World()
    {
        const QString path = dir.filePath("bench.kmd");
        const auto written = DocumentCodec::WriteDocumentFile(path, MakeDocument(), "bench-password");
        if (!written.ok())
            std::fprintf(stderr, "cannot write: %s\n", qPrintable(written.message));
        auto read = DocumentCodec::ReadDocumentFile(path, "bench-password");
        if (!read.ok() || read.document.EntryCount() != kAccounts)
            std::fprintf(stderr, "cannot read back the document\n");
        store = std::make_unique<SettingsStore>(MakeNativeSettingsBackend(dir.filePath("bench.conf")));
        form = std::make_unique<TMainForm>(prompts, *store, help, browser);
        form->Documents().Document() = read.document;
        form->Documents().Document().FileName = path;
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
    for (auto _ : state) {
        TDynForm form(w.form->Documents().Document(), w.prompts, w.browser, w.form.get());
        form.SetUpViewAll();
        form.show();                           // fills the grid
        benchmark::DoNotOptimize(form.grab()); // and paints it once
        if (form.SortGrid1->RowCount() != kAccounts)
            state.SkipWithError("grid not filled");
    }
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
