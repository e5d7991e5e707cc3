#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

namespace qm::test {

class ReferenceServer;

// What a command-line program did.
struct CommandRun {
    int exitCode = -1;
    QString out;
    QString err;
};
// Runs `program` with `args` for at most 10 s; `prepare` may set up the process
// before it starts (its folder, the user it runs as).
CommandRun runCommand(const QString& program, const QStringList& args,
                      const std::function<void(QProcess&)>& prepare = {});

// The lines of the first ```sh block after `heading` in the Markdown file; none
// when there is no such block.
QStringList readmeBlock(const QString& markdownPath, const QString& heading);

// The programs the maker's walk names, as built.
struct MakersTools {
    QString server;  // quizmaro-server
    QString databaseTool;  // quizmaro-db
    QString readme;  // server/README.md
};

// The maker's walk of the server's README, run as written in `workDir` beside the
// data directory `workDir`/dane of `server` (which must offer baza_12.db, the
// sample database with db_ver 12): every command of its block, and the edits its
// comments ask for in between (a new question 31 with the picture obrazy/znak31.png,
// then a mended answer). `afterCommand` sees the words of each
// command once it has succeeded. Failures are reported to GoogleTest.
void runMakersWalk(const MakersTools& tools, const QString& workDir, ReferenceServer& server,
                   const std::function<void(const QStringList& words)>& afterCommand = {});

// What the walk's learners finally get: question 31 and its picture.
inline const QString kWalkQuestion = QStringLiteral("Co oznacza znak?");
inline const QString kWalkPicture = QStringLiteral("obrazy/znak31.png");

}  // namespace qm::test
