#include "model/StartupRules.h"
#include "windows/main/Startup.h"

#include <cstdio>

namespace {

// --help and --version print their text and end before Qt sees the arguments, so
// no window (and no display) is needed for them.
int printInfo(qm::InfoOption option)
{
    const QByteArray text = (option == qm::InfoOption::Help ? qm::helpText() : qm::versionText()).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const qm::InfoOption option = qm::infoOptionIn(arguments); option != qm::InfoOption::None)
        return printInfo(option);
    return qm::runQuizmaro(argc, argv);
}
