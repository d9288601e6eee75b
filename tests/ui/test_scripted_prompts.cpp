// The harness the window tests answer their boxes with: a script nothing used
// fails the test, so a case cannot pass over a dialog the program skipped.

#include "ScriptedPrompts.h"

#include <QDialog>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

struct Leftover {
    const char* what;
    void (*script)(ScriptedPrompts&);
    const char* listed;
};

const Leftover kLeftovers[] = {
    {"message answer", [](ScriptedPrompts& p) { p.answers = {PromptButton::Yes}; },
     "scripted but never used:\n  answer Yes"},
    {"input answer", [](ScriptedPrompts& p) { p.inputAnswers = {QStringLiteral("n3w")}; },
     "scripted but never used:\n  input answer \"n3w\""},
    {"file answer", [](ScriptedPrompts& p) { p.fileAnswers = {std::nullopt}; },
     "scripted but never used:\n  file answer cancel"},
    {"print answer", [](ScriptedPrompts& p) { p.printAnswers = {true}; },
     "scripted but never used:\n  print answer print"},
    {"print settings", [](ScriptedPrompts& p) { p.onPrint = [](QPrinter&) {}; },
     "scripted but never used:\n  print settings (onPrint)"},
    {"once script", [](ScriptedPrompts& p) { p.OnceDialog(QStringLiteral("TCheckForm"), [](QDialog&) {}); },
     "scripted but never used:\n  once dialog script TCheckForm"},
    {"standing script", [](ScriptedPrompts& p) { p.OnDialog(QStringLiteral("TSetForm"), [](QDialog&) {}); },
     "scripted but never used:\n  dialog script TSetForm"},
    {"standing script replaced",
     [](ScriptedPrompts& p) {
         p.OnDialog(QStringLiteral("TSetForm"), [](QDialog&) {});
         p.OnDialog(QStringLiteral("TSetForm"), [](QDialog&) {});
     },
     "scripted but never used:\n  dialog script TSetForm\n  dialog script TSetForm (replaced before use)"},
    {"two answers, one used",
     [](ScriptedPrompts& p) {
         p.answers = {PromptButton::No, PromptButton::Cancel};
         (void)p.message(MessageKind::Confirm, QStringLiteral("Save ?"), {PromptButton::Yes, PromptButton::No});
     },
     "scripted but never used:\n  answer Cancel"},
};

const Leftover* current = nullptr;

TEST(ScriptedPrompts, AScriptNothingUsedFailsTheTestAndIsNamed)
{
    for (const Leftover& c : kLeftovers) {
        SCOPED_TRACE(c.what);
        current = &c;
        EXPECT_NONFATAL_FAILURE(
            {
                ScriptedPrompts prompts;
                current->script(prompts);
            },
            current->listed);
    }
}

// Told early, the leftover is reported once, not again when the prompts go.
TEST(ScriptedPrompts, ExpectAllUsedReportsOnce)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts prompts;
            prompts.answers = {PromptButton::OK};
            prompts.ExpectAllUsed();
            EXPECT_TRUE(prompts.Leftover().empty());
        },
        "answer OK");
}

// What was used leaves nothing over: an answer taken, a once script and a
// standing one run, the standing one for every dialog of its name.
TEST(ScriptedPrompts, WhatWasUsedLeavesNothing)
{
    ScriptedPrompts prompts;
    prompts.answers = {PromptButton::No};
    int standing = 0, once = 0;
    prompts.OnDialog(QStringLiteral("TSetForm"), [&](QDialog& d) {
        ++standing;
        d.accept();
    });
    prompts.OnceDialog(QStringLiteral("TSetForm"), [&](QDialog&) { ++once; });
    EXPECT_EQ(prompts.message(MessageKind::Confirm, QStringLiteral("Save ?"), {PromptButton::Yes, PromptButton::No}),
              PromptButton::No);
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("TSetForm"));
    EXPECT_EQ(prompts.exec(dialog), QDialog::Rejected); // the once script, which closes nothing
    EXPECT_EQ(prompts.exec(dialog), QDialog::Accepted);
    EXPECT_EQ(prompts.exec(dialog), QDialog::Accepted);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(standing, 2);
    EXPECT_EQ(prompts.Leftover(), std::vector<std::string>{});
}

} // namespace
