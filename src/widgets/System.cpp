#include "widgets/System.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace qm {

void RealSystem::sleepMs(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void RealSystem::exitProcess(int code)
{
    // Closing the main window ends the program without any clean-up; the working
    // copy and the downloads stay where they are.
    std::fflush(nullptr);
    std::_Exit(code);
}

bool RealSystem::openUrl(const QString& address)
{
    // QDesktopServices hands the address to the desktop's URL handler directly;
    // no shell is involved, so nothing in the address can become a command.
    return QDesktopServices::openUrl(QUrl(address));
}

void RealSystem::processEvents()
{
    QCoreApplication::processEvents();
}

QString System::askSaveFile(QWidget*, const QString&, const QString&, const QString&)
{
    return QString();
}

QString RealSystem::askSaveFile(QWidget* parent, const QString& title, const QString& suggestedName,
                                const QString& filter)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileDialog::getSaveFileName(parent, title, QDir(folder).filePath(suggestedName), filter);
}

}  // namespace qm
