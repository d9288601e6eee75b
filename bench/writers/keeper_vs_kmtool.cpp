// The keeper's save and a kmtool add started at once on one document, RUNS
// times: a run loses a change when the save said Saved or kmtool said done
// and that change is not in the file afterwards. The keeper answers Cancel to
// the question about a changed file, so a refused save keeps its edit unsaved.
//   QT_QPA_PLATFORM=offscreen keeper_vs_kmtool KMTOOL [RUNS]
#include "DocumentFixtures.h"
#include "Fixtures.h"
#include "core/DocumentCodec.h"
#include "documents/DocumentCommands.h"
#include "frame/TMainForm.h"
#include "options/OptionsCommands.h"

#include <QApplication>
#include <QProcess>

#include <cstdio>
#include <random>

#include <time.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: keeper_vs_kmtool KMTOOL [RUNS]\n");
        return 2;
    }
    const QString kmtool = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 300;
    std::mt19937 random(12345);
    int lost = 0, saved = 0, added = 0, asked = 0;
    MainFormRig rig;
    rig.form->Options().CurrentSettings().BackupFiles = Settings::BackupChoice::Never;
    const QString file = rig.Path("mine.kmd");
    for (int run = 0; run < runs; ++run) {
        WriteDocument(file, DocumentOf({{"bank", "u", "1", "", ""}, {"mail", "u", "2", "", ""}}), "secret");
        if (!rig.Open(file, "secret"))
            return 1;
        rig.prompts.take();
        AccountDocument& document = rig.form->Documents().Document();
        document.SetField(0, AccountField::Password, "mine");
        document.Modified = true;

        QProcess add;
        add.start(kmtool, {"add", file, "fromKmtool"});
        add.write("secret\npw\n");
        add.waitForBytesWritten(10000);
        add.closeWriteChannel();
        // kmtool's start takes some milliseconds: the save comes anywhere in it.
        const timespec pause{0, long(std::uniform_int_distribution<int>(0, 12)(random)) * 1000000L};
        nanosleep(&pause, nullptr);
        rig.prompts.answers = {PromptButton::Cancel};
        const bool keeperSaved = rig.form->Documents().SaveDocument() == SaveOutcome::Saved;
        asked += rig.prompts.answers.empty();
        rig.prompts.answers.clear();
        add.waitForFinished(30000);
        const bool kmtoolAdded = add.exitCode() == 0;

        const QList<AccountEntry> entries = ReadEntries(file, "secret");
        bool mine = false, theirs = false;
        for (const AccountEntry& e : entries) {
            mine |= e.AccountName == "bank" && e.Password == "mine";
            theirs |= e.AccountName == "fromKmtool";
        }
        saved += keeperSaved;
        added += kmtoolAdded;
        if ((keeperSaved && !mine) || (kmtoolAdded && !theirs))
            ++lost;
        document.Modified = false;
        rig.prompts.take();
    }
    std::printf("keeper save + kmtool add: %d runs, %d lost a change (saved %d, kmtool added %d, save asked %d)\n",
                runs, lost, saved, added, asked);
    return 0;
}
