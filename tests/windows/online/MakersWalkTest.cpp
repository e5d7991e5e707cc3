// The maker's walk of the server's README seen from the learner's side: the signed
// database it publishes reaches a program that ships the maker's key, and the new
// question shows with its picture in the learning window.
#include "support/MakersWalk.h"
#include "support/ProgramSandbox.h"
#include "support/ReferenceServer.h"
#include "support/TestFiles.h"

#include "base/DatabaseSignature.h"
#include "widgets/PicturePanel.h"
#include "widgets/ReadOnlyMemo.h"
#include "windows/learning/LearningSession.h"
#include "windows/learning/TForm4.h"

#include <QDialog>
#include <QDir>
#include <QFile>

namespace qm::test {
namespace {

// Runs the server and the database tool as commands (so ThreadSanitizer's stage,
// whose clang stops in a forked child, leaves the suite out).
class MakersWalk : public ProgramTest {};

TEST_F(MakersWalk, LearnerGetsTheSignedQuestionWithItsPicture)
{
    const QString work = dir.filePath("tworca");
    ASSERT_TRUE(QDir().mkpath(work));
    ReferenceServer reference(work + "/dane");
    const QString first = reference.publish(12);
    runMakersWalk({QStringLiteral(QUIZMARO_SERVER_BINARY), QStringLiteral(QUIZMARO_DB_BINARY),
                   QStringLiteral(QUIZMARO_SERVER_README)},
                  work, reference);
    ASSERT_FALSE(HasFatalFailure());

    // A learner's program with the first publication and the maker's public key.
    writeFile(programDir + "baza.db", readFile(reference.dataDir() + "/published/" + first));
    writeFile(programDir + kMakerKeyFileName, readFile(work + "/podpis.pub"));
    context.settings.serverUrl = reference.url();

    ASSERT_TRUE(startProgram());
    dialogs.clear();
    form->Image7Click();
    settle();

    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().text,
              QString::fromUtf8("Aktualizacja bazy pytań została zakończona sukcesem.\n"
                                "Nowe pytanie o znaku A-1.\n\n"
                                "Konieczne jest ponowne uruchomienie programu!"));
    EXPECT_EQ(readFile(programDir + "baza.db"), readFile(reference.dataDir() + "/published/baza_14.db"));
    EXPECT_EQ(readFile(programDir + kWalkPicture), readFile(work + "/obrazki/" + kWalkPicture));

    // The next start reads it: question 31 with its picture.
    dialogs.clear();
    system.exitCode.reset();
    ASSERT_TRUE(startWholeProgram());
    bool shown = false;
    modal.on(QStringLiteral("Form4"), [&](QDialog& window) {
        shown = true;
        const auto* question = window.findChild<ReadOnlyMemo*>(QStringLiteral("Question"));
        const auto* picture = window.findChild<PicturePanel*>(QStringLiteral("FotoPanel"));
        EXPECT_TRUE(question && question->toPlainText().contains(kWalkQuestion));
        EXPECT_TRUE(picture && picture->hasPicture());
        return 0;
    });
    program->learning()->runAt(*form, 31);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialogs.count(), 0) << dialogs.last().text.toStdString();
}

}  // namespace
}  // namespace qm::test
