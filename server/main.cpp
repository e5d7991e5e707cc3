// quizmaro-server: the reference server of the program's maker, and the maker's
// listings of what it has recorded (usage: usageText() below).
#include "Publishing.h"
#include "ServerCore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// In Polish, like the database tool the maker uses beside it.
const char kUsageText[] =
    "Użycie:\n"
    "  quizmaro-server [--data KATALOG] [--port N] [--host ADRES]\n"
    "                  serwer producenta; domyślnie katalog bieżący i 127.0.0.1:8046,\n"
    "                  --port 0 wybiera wolny port, --host 0.0.0.0 obsługuje inne komputery\n"
    "  quizmaro-server reports [--data KATALOG]\n"
    "                  zgłoszenia błędów, od najnowszego\n"
    "  quizmaro-server starts [--data KATALOG]\n"
    "                  uruchomienia programu: razem, według dni i według wersji programu i bazy\n"
    "  quizmaro-server published [--data KATALOG]\n"
    "                  bazy w KATALOG/published z ich db_ver, podpisem i notatką, która jest\n"
    "                  oferowana i komu, oraz ostrzeżenia o bazach, których nikt nie dostanie\n"
    "  quizmaro-server publish PLIK.db [--note PLIK] [--pictures KATALOG] [--data KATALOG]\n"
    "                  publikuje bazę: sprawdza ją tak jak program, wymaga db_ver wyższego niż\n"
    "                  oferowane i wszystkich obrazków (z published/ albo kopiowanych z --pictures),\n"
    "                  dołącza notatkę (UTF-8 albo Windows-1250) i podpis PLIK.db.sig leżący obok\n"
    "  quizmaro-server withdraw WERSJA [--data KATALOG]\n"
    "                  od razu przestaje oferować bazy z db_ver WERSJA (przenosi je do withdrawn/)\n"
    "  quizmaro-server --help\n"
    "                  ten opis\n"
    "Kody wyjścia: 0 — w porządku, 1 — błąd (np. port zajęty, brak danych), 2 — złe argumenty.\n";

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

int usage()
{
    std::fputs(kUsageText, stderr);
    return kExitUsage;
}

// The data directory as the command line named it. Its bytes need not be UTF-8,
// and a name that is not has no QString that leads back to it (Qt decodes such a
// byte into U+FFFD): the server then works from inside the directory, where every
// name it uses is its own.
struct DataDirectory {
    QString path;  // for the file functions
    QString shown;  // for messages
};

// Creates the directory and its missing parents, by the bytes of its name.
bool makePath(const QByteArray& bytes)
{
    for (qsizetype slash = bytes.indexOf('/', 1); slash >= 0; slash = bytes.indexOf('/', slash + 1)) {
        if (::mkdir(bytes.left(slash).constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return ::mkdir(bytes.constData(), 0777) == 0 || errno == EEXIST;
}

// False with a message when a name that is not UTF-8 cannot be entered (or, for the
// server, made).
bool enterDataDirectory(const QByteArray& bytes, bool create, DataDirectory& dir)
{
    dir.shown = QFile::decodeName(bytes);
    dir.path = dir.shown;
    if (QFile::encodeName(dir.path) == bytes)
        return true;
    if ((create && !makePath(bytes)) || ::chdir(bytes.constData()) != 0) {
        print(stderr,
              QStringLiteral("Nie można wejść do katalogu danych „%1”: %2\n")
                  .arg(dir.shown, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    dir.path = QStringLiteral(".");
    return true;
}

// The store of a data directory that a server has used, opened only for reading;
// the listings never create or change one.
bool openStore(const DataDirectory& dataDir, qm::server::ServerStore& store)
{
    const QString path = QDir(dataDir.path).filePath(qm::server::kStoreFileName);
    const QString shown = QDir(dataDir.shown).filePath(qm::server::kStoreFileName);
    if (!QFile::exists(path)) {
        print(stderr,
              QStringLiteral("Brak zapisanych danych serwera w „%1” (nie ma %2).\n")
                  .arg(dataDir.shown, qm::server::kStoreFileName));
        return false;
    }
    if (!store.openForReading(path)) {
        print(stderr, QStringLiteral("Nie można otworzyć „%1”: %2\n").arg(shown, store.errorString()));
        return false;
    }
    return true;
}

// Prints what `format` makes of the store of the data directory; `format` reports
// a query that failed in its `error`, and then nothing is printed but the error.
int listFromStore(const DataDirectory& dataDir,
                  const std::function<QString(const qm::server::ServerStore&, QString* error)>& format)
{
    qm::server::ServerStore store;
    if (!openStore(dataDir, store))
        return kExitFailure;
    QString error;
    const QString listing = format(store, &error);
    if (!error.isEmpty()) {
        print(stderr,
              QStringLiteral("Nie można odczytać „%1”: %2\n")
                  .arg(QDir(dataDir.shown).filePath(qm::server::kStoreFileName), error));
        return kExitFailure;
    }
    print(stdout, listing);
    return kExitOk;
}

int listPublished(const DataDirectory& dataDir)
{
    const QString dir = QDir(dataDir.path).filePath(qm::server::kPublishedDirName);
    const QString shown = QDir(dataDir.shown).filePath(qm::server::kPublishedDirName);
    if (!QFileInfo(dir).isDir()) {
        print(stderr, QStringLiteral("Nie ma folderu „%1”.\n").arg(shown));
        return kExitFailure;
    }
    print(stdout,
          qm::server::formatPublished(qm::server::listPublishedDatabases(dataDir.path), shown,
                                      qm::server::readServerConfig(dataDir.path).programVersion));
    return kExitOk;
}

// What publish or withdraw did (stdout), or why it did nothing (stderr).
int report(const qm::server::PublishOutcome& outcome)
{
    print(outcome.done ? stdout : stderr, outcome.lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    return outcome.done ? kExitOk : kExitFailure;
}

int serve(const qm::server::ServerOptions& options, const QString& shownDataDir)
{
    // SIGINT and SIGTERM are taken by one thread that stops the server, so no
    // handler runs in the middle of the server's own work.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    qm::server::MakerServer server(options);
    if (!server.bind()) {
        print(stderr, QStringLiteral("quizmaro-server: %1\n").arg(server.errorString()));
        return kExitFailure;
    }
    print(stderr,
          QStringLiteral("quizmaro-server: dane w „%1”, adres http://%2:%3/\n")
              .arg(shownDataDir, QString::fromStdString(options.host))
              .arg(server.port()));

    std::thread signalWaiter([&server, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
    });
    server.run();
    // run() may also end on its own; wake the waiter so that it can be joined. A
    // signal sent to the process (not to this thread) is one the waiter can take.
    kill(getpid(), SIGTERM);
    signalWaiter.join();
    std::fputs("quizmaro-server: zatrzymany\n", stderr);
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv)
{
    qm::server::ServerOptions options;
    QByteArray dataDirBytes = ".";
    enum class Command {
        Serve,
        Reports,
        Starts,
        Published,
        Publish,
        Withdraw
    } command = Command::Serve;
    bool serverOptionGiven = false;
    // publish: the database and what goes with it; withdraw: the version.
    QString operand;
    qm::server::PublishRequest publish;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(kUsageText, stdout);
            return kExitOk;
        }
        if (i == 1 && std::strcmp(arg, "reports") == 0) {
            command = Command::Reports;
        } else if (i == 1 && std::strcmp(arg, "starts") == 0) {
            command = Command::Starts;
        } else if (i == 1 && std::strcmp(arg, "published") == 0) {
            command = Command::Published;
        } else if (i == 1 && std::strcmp(arg, "publish") == 0 && hasValue) {
            command = Command::Publish;
            publish.databasePath = QFile::decodeName(argv[++i]);
        } else if (i == 1 && std::strcmp(arg, "withdraw") == 0 && hasValue) {
            command = Command::Withdraw;
            operand = QString::fromLocal8Bit(argv[++i]);
        } else if (command == Command::Publish && std::strcmp(arg, "--note") == 0 && hasValue) {
            publish.notePath = QFile::decodeName(argv[++i]);
        } else if (command == Command::Publish && std::strcmp(arg, "--pictures") == 0 && hasValue) {
            publish.picturesDir = QFile::decodeName(argv[++i]);
        } else if (std::strcmp(arg, "--data") == 0 && hasValue) {
            dataDirBytes = argv[++i];
        } else if (std::strcmp(arg, "--host") == 0 && hasValue) {
            options.host = argv[++i];
            serverOptionGiven = true;
        } else if (std::strcmp(arg, "--port") == 0 && hasValue) {
            bool ok = false;
            options.port = QString::fromLatin1(argv[++i]).toInt(&ok);
            if (!ok || options.port < 0 || options.port > 65535)
                return usage();
            serverOptionGiven = true;
        } else {
            return usage();
        }
    }
    // The listings read the data directory and listen nowhere.
    if (command != Command::Serve && serverOptionGiven)
        return usage();
    bool versionOk = false;
    const int version = operand.toInt(&versionOk);
    if (command == Command::Withdraw && (!versionOk || version <= 0))
        return usage();
    // The files named on the command line are found from where the command runs,
    // also when a data directory whose name is not UTF-8 is entered below.
    for (QString* path : {&publish.databasePath, &publish.notePath, &publish.picturesDir}) {
        if (!path->isEmpty())
            *path = QFileInfo(*path).absoluteFilePath();
    }
    DataDirectory dataDir;
    if (!enterDataDirectory(dataDirBytes, command == Command::Serve, dataDir))
        return kExitFailure;
    if (command == Command::Publish)
        return report(qm::server::publishDatabase(dataDir.path, publish));
    if (command == Command::Withdraw)
        return report(qm::server::withdrawDatabase(dataDir.path, version));
    if (command == Command::Serve) {
        options.dataDir = dataDir.path;
        return serve(options, dataDir.shown);
    }
    if (command == Command::Reports)
        return listFromStore(dataDir, [](const qm::server::ServerStore& store, QString* error) {
            return qm::server::formatReports(store.reports(error));
        });
    if (command == Command::Starts)
        return listFromStore(dataDir, [](const qm::server::ServerStore& store, QString* error) {
            return qm::server::formatStarts(store.startsSummary(error));
        });
    return listPublished(dataDir);
}
