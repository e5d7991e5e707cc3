#include "model/StartupRules.h"
#include "windows/main/Startup.h"

#include <cstdio>

namespace {

// --help and --version print their text and end before Qt sees the arguments, so
// no window (and no display) is needed for them; so does an unknown option, which
// is never taken as the name of a database.
int print(const QString& text, FILE* stream, int exitCode)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const qm::InfoOption option = qm::infoOptionIn(arguments); option != qm::InfoOption::None)
        return print(option == qm::InfoOption::Help ? qm::helpText() : qm::versionText(), stdout, 0);
    if (const QString unknown = qm::unknownOptionIn(arguments); !unknown.isEmpty())
        return print(qm::unknownOptionText(unknown), stderr, qm::kUsageExitCode);
    return qm::runQuizmaro(argc, argv);
}
