/*
 * Runs command-line programs and replays the walk that the server README describes. runCommand
 * starts a process and collects its exit code and output. readmeBlock cuts the shell block under a
 * heading out of the Markdown. runMakersWalk prepares a real picture and a note file, then goes
 * through that block line by line: comment lines that ask for an edit change baza.ini, other
 * comment lines are skipped, and each command runs in the work folder.
 */
#include "support/MakersWalk.h"

#include "base/Ansi.h"
#include "support/ReferenceServer.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace qm::test {

CommandRun runCommand(const QString& program, const QStringList& args, const std::function<void(QProcess&)>& prepare)
{
    QProcess process;
    if (prepare)
        prepare(process);
    process.start(program, args);
    CommandRun result;
    // After 10 s the process is killed and reaped; the result keeps exitCode -1 and empty output.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        result.err = "did not finish";
        return result;
    }
    // A process that crashed reports -1 rather than its exit code, which means nothing after a
    // crash.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QStringList readmeBlock(const QString& markdownPath, const QString& heading)
{
    const QString readme = QString::fromUtf8(readFile(markdownPath));
    const qsizetype at = readme.indexOf(heading + '\n');
    if (at < 0)
        return {};
    const qsizetype begin = readme.indexOf("```sh\n", at);
    // The search for the closing fence starts past the 6 characters of the opening one, so the
    // opening fence is never taken as the end; e.g. begin at 100 gives the text from 106 up to the
    // closing fence.
    const qsizetype end = begin < 0 ? -1 : readme.indexOf("```\n", begin + 6);
    if (begin < 0 || end < 0)
        return {};
    return readme.mid(begin + 6, end - begin - 6).split('\n', Qt::SkipEmptyParts);
}

namespace {

// `text` with its one occurrence of `from` replaced by `to`.
void editOnce(QString& text, const QString& from, const QString& to)
{
    EXPECT_EQ(text.count(from), 1) << from.toStdString();
    text.replace(from, to);
}

}  // namespace

void runMakersWalk(const MakersTools& tools, const QString& workDir, ReferenceServer& server,
                   const std::function<void(const QStringList& words)>& afterCommand)
{
    const QDir work(workDir);
    // The server must serve workDir/dane itself; comparing canonical paths makes different
    // spellings of the same folder equal.
    ASSERT_EQ(QDir(server.dataDir()).canonicalPath(), QDir(work.filePath("dane")).canonicalPath());
    // The database tool reads the picture whole: a real one.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(work.mkpath("obrazki/obrazy"));
    ASSERT_TRUE(picture.save(work.filePath("obrazki/" + kWalkPicture)));
    writeFile(work.filePath("notatka.txt"), encodeAnsi(QString::fromUtf8("Nowe pytanie o znaku A-1.")));
    const QString ini = work.filePath("baza.ini");

    const QStringList lines = readmeBlock(tools.readme, "### The maker's walk");
    ASSERT_FALSE(lines.isEmpty());
    int edits = 0;
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        // The first edit comment raises db_ver from 12 to 13 and appends question 31; the second
        // raises it to 14 and lengthens answer c of that new question.
        if (line.startsWith("# edit baza.ini")) {
            QString text = QString::fromUtf8(readFile(ini));
            // The appended question uses the file's own line ends, so it matches the rest of the
            // INI.
            const QString eol = text.contains("\r\n") ? "\r\n" : "\n";
            if (++edits == 1) {
                editOnce(text, "db_ver=12", "db_ver=13");
                editOnce(text, "l_pytania=30", "l_pytania=31");
                QString question = "[31]|q=" + kWalkQuestion + "|a=Ustąp|b=Stop|c=Zakaz|p=" + kWalkPicture + "|aa=a|";
                // Each '|' becomes a line end, so the section header and every key of question 31
                // land on lines of their own.
                text += question.replace('|', eol);
            } else {
                editOnce(text, "db_ver=13", "db_ver=14");
                editOnce(text, "c=Zakaz", "c=Zakaz wjazdu");
            }
            writeFile(ini, text.toUtf8());
            continue;
        }
        if (line.startsWith('#'))
            continue;
        // A trailing " #" comment is cut off before the line is split; e.g. "quizmaro-db x y # z"
        // gives the three words quizmaro-db, x and y.
        const QStringList words = line.section(" #", 0, 0).split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(words.size(), 2);
        ASSERT_TRUE(words[0] == "quizmaro-server" || words[0] == "quizmaro-db");
        const CommandRun step =
            runCommand(words[0] == "quizmaro-server" ? tools.server : tools.databaseTool, words.mid(1),
                       [&](QProcess& process) { process.setWorkingDirectory(workDir); });
        ASSERT_EQ(step.exitCode, 0) << step.out.toStdString() << step.err.toStdString();
        if (afterCommand)
            afterCommand(words);
    }
    // Both edit comments must be present in the block, or the database never reached the versions
    // the walk expects.
    EXPECT_EQ(edits, 2);
}

}  // namespace qm::test
