// quizmaro-db: packs, unpacks and checks question database files.
#include "tools/DatabaseTool.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return qm::tool::runDatabaseTool(QCoreApplication::arguments().mid(1), out, err);
}
