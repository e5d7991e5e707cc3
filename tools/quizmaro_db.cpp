// quizmaro-db: packs, unpacks and checks question database files.
#include "tools/DatabaseTool.h"

#include "base/NativePath.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Not QCoreApplication::arguments(): it turns every byte of a file name that is
    // not UTF-8 into U+FFFD, and the tool would then write a file of another name.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << qm::decodePathBytes(argv[i]);
    return qm::tool::runDatabaseTool(arguments, out, err);
}
